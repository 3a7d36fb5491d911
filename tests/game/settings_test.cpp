// The kept settings: the reader's values and refusals, the writer's file read
// back, in a folder of any name, and the atomic write. (The settings folder
// itself is the platform's: tests/gfx/system_*_test.cpp.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/settings.h"
#include "gfx/platform/files.h"

namespace fs = std::filesystem;

namespace {

TEST(Settings, ReadsEveryKeyAndKeepsTheRest) {
    GameSettings settings = DefaultSettings;
    std::string error;
    ASSERT_TRUE(
        ParseSettings("; comment\n[sound]\nmute = yes\n[window]\nwidth = 1000\n"
                      "height=700 ; inline comment\nfullscreen = on\n[later]\nkey = 5\n"
                      "[window]\nshader = crt\n",
                      &settings, &error))
        << error;
    EXPECT_EQ(settings.mute, -1);
    EXPECT_TRUE(settings.window.fullScreen);
    EXPECT_EQ(settings.window.width, 1000);
    EXPECT_EQ(settings.window.height, 700);

    GameSettings partial = DefaultSettings;
    ASSERT_TRUE(ParseSettings("[sound]\nmute = false\n", &partial, &error));
    EXPECT_EQ(partial.window.width, ScreenWidth);
}

TEST(Settings, RefusesWithTheLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"[sound]\nmute = maybe\n", "line 2: bad value for sound.mute: \"maybe\""},
        {"[window\nwidth = 800\n", "line 1: not a section"},
        {"[window]\njust words\n", "line 2: not a section"},
        {"[window]\nwidth = 99\n", "line 2: bad value for window.width"},
        {"[window]\nwidth = 16385\n", "line 2: bad value for window.width"},
        {"[window]\nheight = -480\n", "line 2: bad value for window.height"},
        {"[window]\nheight = +480\n", "line 2: bad value for window.height"},
        {"[window]\nheight = 480px\n", "line 2: bad value for window.height"},
        {"[window]\nwidth = 99999999999999999999\n", "line 2: bad value for window.width"},
        {"[window]\nfullscreen =\n", "line 2: bad value for window.fullscreen"},
    };
    for (const auto& test : cases) {
        GameSettings settings = DefaultSettings;
        std::string error;
        EXPECT_FALSE(ParseSettings(test.text, &settings, &error)) << test.text;
        EXPECT_EQ(error.rfind(test.message, 0), 0u) << test.text << " -> " << error;
    }
}

class SettingsFile : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("isoblocks-settings-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        path = Utf8Path(folder / "isoblocks" / "settings.ini");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
    std::string path;
};

TEST_F(SettingsFile, WrittenSettingsReadBackAndNoTemporaryIsLeft) {
    GameSettings settings{-1, {1280, 960, true}};
    std::string error;
    ASSERT_TRUE(SaveSettings(path, settings, &error)) << error;  // makes the folder
    GameSettings read{};
    ASSERT_TRUE(LoadSettings(path, &read, &error)) << error;
    EXPECT_EQ(read.mute, -1);
    EXPECT_EQ(read.window.width, 1280);
    EXPECT_EQ(read.window.height, 960);
    EXPECT_TRUE(read.window.fullScreen);
    settings.mute = 0;
    ASSERT_TRUE(SaveSettings(path, settings, &error)) << error;  // over the old one
    ASSERT_TRUE(LoadSettings(path, &read, &error));
    EXPECT_EQ(read.mute, 0);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder / "isoblocks")) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(SettingsFile, MissingIsDefaultsSilentlyAndBadIsDefaultsWithAReason) {
    GameSettings read{-1, {1, 1, true}};
    std::string error;
    EXPECT_TRUE(LoadSettings(path, &read, &error));
    EXPECT_EQ(read.mute, 0);
    EXPECT_EQ(read.window.width, ScreenWidth);
    EXPECT_TRUE(error.empty());

    fs::create_directories(folder / "isoblocks");
    std::ofstream(path) << "[sound]\nmute = true\n[window]\nwidth = tiny\n";
    read = GameSettings{};
    EXPECT_FALSE(LoadSettings(path, &read, &error));
    EXPECT_EQ(read.mute, 0) << "nothing of a damaged file is taken";
    EXPECT_NE(error.find("line 4"), std::string::npos) << error;
    EXPECT_NE(error.find("using the defaults"), std::string::npos) << error;

    fs::remove(path);
    fs::create_directory(path);  // a folder where the file should be
    EXPECT_FALSE(LoadSettings(path, &read, &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST_F(SettingsFile, AnUnwritableFolderIsAReasonNotACrash) {
    // A file where the settings folder should be: no user can write there.
    fs::create_directories(folder);
    std::ofstream(folder / "isoblocks") << "not a folder";
    std::string error;
    EXPECT_FALSE(SaveSettings(path, DefaultSettings, &error));
    EXPECT_NE(error.find("cannot keep the settings"), std::string::npos) << error;
}

// A user whose folders are named in any script ("Spiele ünï 游戏"): the path
// is UTF-8, and the folder the system makes has that name (not its bytes
// read in a code page).
TEST_F(SettingsFile, AFolderNamedInAnyScriptKeepsTheSettings) {
    const std::string unusual =
        Utf8Path(folder) + "/Spiele \u00fcn\u00ef \u6e38\u620f/settings.ini";
    const GameSettings settings{-1, {800, 600, false}};
    std::string error;
    ASSERT_TRUE(SaveSettings(unusual, settings, &error)) << error;
    EXPECT_TRUE(fs::is_regular_file(folder / fs::path(u8"Spiele \u00fcn\u00ef \u6e38\u620f") /
                                    "settings.ini"));
    GameSettings read{};
    ASSERT_TRUE(LoadSettings(unusual, &read, &error)) << error;
    EXPECT_EQ(read.mute, -1);
    EXPECT_EQ(read.window.width, 800);
    EXPECT_EQ(read.window.height, 600);
}

}  // namespace
