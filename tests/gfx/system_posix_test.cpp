// The POSIX system's pieces of the platform layer: a link target too long
// for the buffer is unknown (the program's path is read from /proc/self/exe),
// and the settings folder follows XDG_CONFIG_HOME and HOME.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "gfx/platform/backend.h"
#include "gfx/platform/platform.h"

namespace {

TEST(ProgramPathTest, ATargetThatFillsTheBufferIsUnknown) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("isoblocks_link_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string target = "/some/where/isoblocks";  // 21 bytes; need not exist
    const std::string link = (folder / "link").string();
    std::filesystem::create_symlink(target, link);
    struct Case {
        size_t bufferSize;
        std::string expected;
    } cases[] = {
        {target.size() + 1, target},  // room for the whole target and one byte more
        {target.size(), ""},          // filled: may have been cut short
        {target.size() - 1, ""},
        {1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadLinkTarget(link.c_str(), c.bufferSize), c.expected) << c.bufferSize;
    EXPECT_EQ(ReadLinkTarget((folder / "missing").c_str(), 4096), "");
    std::filesystem::remove_all(folder);
}

TEST(SettingsFolderTest, FollowsTheEnvironment) {
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string config = savedConfig ? savedConfig : "", home = savedHome ? savedHome : "";
    setenv("HOME", "/home/player", 1);
    setenv("XDG_CONFIG_HOME", "/tmp/config", 1);
    EXPECT_EQ(SettingsFolder(), "/tmp/config/isoblocks/");
    setenv("XDG_CONFIG_HOME", "relative/config", 1);  // not absolute: ignored
    EXPECT_EQ(SettingsFolder(), "/home/player/.config/isoblocks/");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsFolder(), "/home/player/.config/isoblocks/");
    unsetenv("HOME");
    EXPECT_EQ(SettingsFolder(), "");
    if (savedConfig) setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    if (savedHome) setenv("HOME", home.c_str(), 1);
}

}  // namespace
