// The kept settings: the reader's values and refusals, the writer's file read
// back, the path from the environment, and the atomic write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/settings.h"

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
        path = (folder / "isoblocks" / "settings.ini").string();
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

// Faults that root meets too: a regular file where the settings folder should
// be (no folder can be made, no temporary written), and a folder where the
// file should be (the temporary is written, the rename refused). Each gives
// its reason, and leaves no temporary behind.
TEST_F(SettingsFile, AnUnwritablePlaceIsAReasonNotACrash) {
    struct Case {
        const char* name;
        void (*prepare)(const fs::path& folder);
        const char* reason;
    };
    const Case cases[] = {
        {"a file where the folder should be",
         [](const fs::path& folder) {
             fs::create_directories(folder);
             std::ofstream(folder / "isoblocks") << "not a folder\n";
         },
         "(cannot write "},
        {"a folder where the file should be",
         [](const fs::path& folder) {
             fs::create_directories(folder / "isoblocks" / "settings.ini" / "inside");
         },
         "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        c.prepare(folder);
        std::string error;
        EXPECT_FALSE(SaveSettings(path, DefaultSettings, &error));
        EXPECT_NE(error.find("cannot keep the settings in " + path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        int left = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            left += entry.path().filename().string().find(".tmp-") != std::string::npos;
        EXPECT_EQ(left, 0) << "a temporary was left";
    }
}

TEST(Settings, PathFollowsTheEnvironment) {
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string config = savedConfig ? savedConfig : "", home = savedHome ? savedHome : "";
    setenv("HOME", "/home/player", 1);
    setenv("XDG_CONFIG_HOME", "/tmp/config", 1);
    EXPECT_EQ(SettingsPath(), "/tmp/config/isoblocks/settings.ini");
    setenv("XDG_CONFIG_HOME", "relative/config", 1);  // not absolute: ignored
    EXPECT_EQ(SettingsPath(), "/home/player/.config/isoblocks/settings.ini");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsPath(), "/home/player/.config/isoblocks/settings.ini");
    unsetenv("HOME");
    EXPECT_EQ(SettingsPath(), "");
    if (savedConfig) setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    if (savedHome) setenv("HOME", home.c_str(), 1);
}

}  // namespace
