// The Windows pieces of the platform layer: the settings folder follows
// APPDATA, in any script, and files named in any script open.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "gfx/platform/files.h"
#include "gfx/platform/platform.h"

namespace fs = std::filesystem;

namespace {

// Sets APPDATA for this process as the C library sees it (a wide string, so
// any name can be given); empty removes it.
void SetAppData(const std::wstring& value) {
    _wputenv_s(L"APPDATA", value.c_str());
}

TEST(SettingsFolderTest, FollowsAppDataInAnyScript) {
    const wchar_t* saved = _wgetenv(L"APPDATA");
    const std::wstring kept = saved ? saved : L"";
    ASSERT_FALSE(kept.empty()) << "Windows names the roaming folder in APPDATA";
    const std::string roaming = SettingsFolder();  // with the system's own APPDATA
    EXPECT_EQ(roaming.substr(roaming.size() - 11), "/isoblocks/") << roaming;
    EXPECT_EQ(roaming.find('\\'), std::string::npos) << roaming;

    SetAppData(L"D:\\Spiele \u00fcn\u00ef \u6e38\u620f\\Roaming");
    EXPECT_EQ(SettingsFolder(), "D:/Spiele \u00fcn\u00ef \u6e38\u620f/Roaming/isoblocks/");
    SetAppData(L"relative\\folder");  // not absolute: the known folder instead
    EXPECT_EQ(SettingsFolder().substr(1, 2), ":/") << SettingsFolder();
    SetAppData(kept);
}

TEST(FilesTest, AFileNamedInAnyScriptOpensAndLists) {
    const fs::path folder =
        fs::temp_directory_path() / fs::path(u8"isoblocks Spiele \u00fcn\u00ef \u6e38\u620f");
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string path = Utf8Path(folder) + "/\u00e9t\u00e9.txt";
    std::FILE* file = OpenFile(path, "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fputs("line\n", file);
    std::fclose(file);
    // The system sees the name itself, and "b" kept the line ending as written.
    const fs::path named = folder / fs::path(u8"\u00e9t\u00e9.txt");
    EXPECT_EQ(fs::file_size(named), 5u);
    EXPECT_EQ(Utf8Path(fs::directory_iterator(folder)->path()), path);
    EXPECT_EQ(OpenFile(Utf8Path(folder) + "/missing.txt", "rb"), nullptr);
    fs::remove_all(folder);
}

}  // namespace
