// The kept settings: each value read on its own, damaged lines, the writer
// changing only what changed over the file as it is, the path from the
// environment, the atomic write, and the game's looks that coalesce a drag.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/options.h"
#include "game/settings.h"
#include "game/sounds.h"
#include "gfx/platform/headless/headless.h"

namespace fs = std::filesystem;

namespace {

TEST(Settings, ReadsEveryKeyAndKeepsTheRest) {
    GameSettings settings = DefaultSettings;
    const auto problems = ParseSettings(
        "; comment\n[sound]\nmute = yes\n[window]\nwidth = 1000\n"
        "height=700 ; inline comment\nfullscreen = on\n[later]\nkey = 5\n"
        "[window]\nshader = crt\n[video]\nfps_limit = 144\nvsync = true\n",
        &settings);
    EXPECT_TRUE(problems.empty()) << problems[0];
    EXPECT_EQ(settings.fpsLimit, 144);
    EXPECT_EQ(settings.vsync, -1);
    EXPECT_EQ(settings.mute, -1);
    EXPECT_TRUE(settings.window.fullScreen);
    EXPECT_EQ(settings.window.width, 1000);
    EXPECT_EQ(settings.window.height, 700);
}

// The two values the player sets and the game never changes: read like the
// rest, each on its own, and left as the file has them when M is written.
TEST(Settings, SymbolsAndVolumeAreReadAndNeverWritten) {
    GameSettings settings = DefaultSettings;
    EXPECT_TRUE(
        ParseSettings("[display]\nsymbols = yes\n[sound]\nvolume = 010\n", &settings).empty());
    EXPECT_TRUE(settings.symbols);
    EXPECT_EQ(settings.volume, 10) << "decimal, never octal";
    settings = DefaultSettings;
    const auto problems =
        ParseSettings("[sound]\nvolume = 101\n[display]\nsymbols = on\n", &settings);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("sound.volume"), std::string::npos) << problems[0];
    EXPECT_EQ(settings.volume, MaxVolume);
    EXPECT_TRUE(settings.symbols);

    const std::string file =
        "[sound]\nvolume = 30\nmute = false\n[display]\nsymbols = true\n"
        "[keys]\nturn = X, Left Alt\n";
    GameSettings from = DefaultSettings;
    ASSERT_TRUE(ParseSettings(file, &from).empty());
    GameSettings to = from;
    to.mute = -1;
    EXPECT_EQ(UpdateSettings(file, from, to),
              "[sound]\nvolume = 30\nmute = true\n[display]\nsymbols = true\n"
              "[keys]\nturn = X, Left Alt\n");
}

// Every row of the table: its default is written as a value it reads back,
// and a whole file of the defaults reads back without a problem.
TEST(Settings, EveryValueReadsBackWhatItWrites) {
    for (size_t i = 0; i < SettingValueCount; ++i) {
        const SettingValue& entry = SettingValues[i];
        GameSettings settings = DefaultSettings;
        EXPECT_TRUE(entry.read(entry.write(DefaultSettings).c_str(), &settings)) << entry.name;
        EXPECT_EQ(entry.write(settings), entry.write(DefaultSettings)) << entry.name;
        EXPECT_FALSE(entry.read("not a value", &settings)) << entry.name;
        EXPECT_EQ(entry.write(settings), entry.write(DefaultSettings)) << entry.name;
    }
    GameSettings settings{-1, {1280, 960, true}};
    GameSettings read = DefaultSettings;
    EXPECT_TRUE(ParseSettings(FormatSettings(settings), &read).empty());
    EXPECT_EQ(FormatSettings(read), FormatSettings(settings));
}

// A bad value costs that value only: one line naming it and its default, and
// the values around it are taken.
TEST(Settings, ABadValueTakesItsDefaultAlone) {
    const struct {
        const char* value;  // of window.width
        const char* shown;  // as the message quotes it
    } cases[] = {
        {"99", "\"99\""},       {"16385", "\"16385\""},
        {"-480", "\"-480\""},   {"+480", "\"+480\""},
        {"480px", "\"480px\""}, {"99999999999999999999", "\"99999999999999999999\""},
        {"0x280", "\"0x280\""}, {"", "\"\""},
    };
    for (const auto& test : cases) {
        const std::string text = std::string("[sound]\nmute = true\n[window]\nwidth = ") +
                                 test.value + "\nheight = 700\n";
        GameSettings settings = DefaultSettings;
        settings.window.width = 1234;  // a bad value brings back the default, not what was there
        const auto problems = ParseSettings(text, &settings);
        ASSERT_EQ(problems.size(), 1u) << text;
        EXPECT_EQ(problems[0].rfind("line 4: bad value for window.width, ", 0), 0u) << problems[0];
        EXPECT_NE(problems[0].find(test.shown), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find("using its default, 640"), std::string::npos) << problems[0];
        EXPECT_EQ(settings.window.width, 640) << text;
        EXPECT_EQ(settings.window.height, 700) << text;
        EXPECT_EQ(settings.mute, -1) << text;
    }
    // The pacing's values have their own ranges; a bad one alone takes its default.
    const struct {
        const char* text;
        int32_t fpsLimit, vsync;
    } pacing[] = {
        {"[video]\nfps_limit = 1001\n", 0, -1},
        {"[video]\nfps_limit = -1\n", 0, -1},
        {"[video]\nvsync = 60\n", 30, 0},
    };
    for (const auto& test : pacing) {
        GameSettings paced = DefaultSettings;
        paced.fpsLimit = 30;
        paced.vsync = -1;
        EXPECT_EQ(ParseSettings(test.text, &paced).size(), 1u) << test.text;
        EXPECT_EQ(paced.fpsLimit, test.fpsLimit) << test.text;
        EXPECT_EQ(paced.vsync, test.vsync) << test.text;
    }
    // Two bad values: a line each.
    GameSettings settings = DefaultSettings;
    EXPECT_EQ(
        ParseSettings("[sound]\nmute = maybe\n[window]\nfullscreen =\nheight = 500\n", &settings)
            .size(),
        2u);
    EXPECT_EQ(settings.window.height, 500);
}

// Junk, a NUL byte, control bytes or a line too long: one "damaged" line
// naming the first such line; every good line is still read.
TEST(Settings, DamagedLinesAreNamedAndSkipped) {
    using namespace std::string_literals;
    const struct {
        std::string junk;
        const char* what;
    } cases[] = {
        {"just words"s, "not a section"},
        {"[window"s, "not a section"},
        {"mute = tr\0ue"s, "a NUL byte"},
        {"\0\0\0\0"s, "a NUL byte"},
        {"\x1b[2Jmute = true"s, "a control byte"},
        {"; " + std::string(300, 'x'), "a line too long"},
    };
    for (const auto& test : cases) {
        const std::string text = "[sound]\nmute = true\n" + test.junk +
                                 "\n[window]\nwidth = 800\n" + test.junk + "\nheight = 600\n";
        GameSettings settings = DefaultSettings;
        const auto problems = ParseSettings(text, &settings);
        ASSERT_EQ(problems.size(), 1u) << test.what;
        EXPECT_EQ(problems[0].rfind("line 3: damaged (", 0), 0u) << problems[0];
        EXPECT_NE(problems[0].find(test.what), std::string::npos) << problems[0];
        EXPECT_EQ(settings.mute, -1) << test.what;
        EXPECT_EQ(settings.window.width, 800) << test.what;
        EXPECT_EQ(settings.window.height, 600) << test.what;
    }
}

// The writer changes the lines of the values that changed and nothing else.
TEST(Settings, AnUpdateChangesOnlyTheValuesThatChanged) {
    const std::string text =
        "# mine\n[window]\nwidth = 800 ; wide\nshader = crt\n[sound]\nmute = false\n"
        "mute = maybe\n[later]\nkey = 5\n";
    GameSettings from = DefaultSettings;
    GameSettings to = from;
    to.mute = -1;
    to.window.width = 1000;
    to.window.fullScreen = true;  // not in the file: added to its section
    EXPECT_EQ(UpdateSettings(text, from, to),
              "# mine\n[window]\nwidth = 1000\nshader = crt\nfullscreen = true\n[sound]\n"
              "mute = false\nmute = true\n[later]\nkey = 5\n");
    // Nothing changed: the text as it was, damaged lines left out.
    EXPECT_EQ(UpdateSettings(text, from, from), text);
    EXPECT_EQ(UpdateSettings(std::string("[sound]\nm\0te\nmute = true", 24), from, from),
              "[sound]\nmute = true\n");
    to.mute = 0;
    // Not above an indented line, which inih would read as more of the added
    // value (through lines it cannot read): the section goes again at the end.
    EXPECT_EQ(UpdateSettings("[window]\njunk\n  more\n", from, to),
              "[window]\njunk\n  more\n[window]\nfullscreen = true\nwidth = 1000\n");
    EXPECT_EQ(UpdateSettings("[window]\n[unclosed\n\tmore\n", from, to),
              "[window]\n[unclosed\n\tmore\n[window]\nfullscreen = true\nwidth = 1000\n");
    // Sections that are not there are added at the end, each once.
    EXPECT_EQ(UpdateSettings("[sound]\n", from, to),
              "[sound]\n[window]\nfullscreen = true\nwidth = 1000\n");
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
    std::string Text() const {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    fs::path folder;
    std::string path;
};

TEST_F(SettingsFile, WrittenSettingsReadBackAndNoTemporaryIsLeft) {
    const GameSettings settings{-1, {1280, 960, true}};
    std::string error;
    ASSERT_TRUE(SaveSettings(path, DefaultSettings, settings, &error))
        << error;  // makes the folder
    GameSettings read{};
    std::vector<std::string> problems;
    ASSERT_TRUE(LoadSettings(path, &read, &problems));
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(FormatSettings(read), FormatSettings(settings));
    GameSettings unmuted = settings;
    unmuted.mute = 0;
    ASSERT_TRUE(SaveSettings(path, settings, unmuted, &error)) << error;  // over the old one
    ASSERT_TRUE(LoadSettings(path, &read, &problems));
    EXPECT_EQ(FormatSettings(read), FormatSettings(unmuted));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder / "isoblocks")) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

// Two games share the file: each writes its own change over what the other wrote.
TEST_F(SettingsFile, TwoGamesDoNotUndoEachOthersSettings) {
    fs::create_directories(folder / "isoblocks");
    std::ofstream(path) << "[sound]\nmute = false\n[window]\nwidth = 640\nheight = 480\n";
    GameSettings first, second;  // what each game read at its start
    std::vector<std::string> problems;
    ASSERT_TRUE(LoadSettings(path, &first, &problems));
    ASSERT_TRUE(LoadSettings(path, &second, &problems));
    GameSettings muted = first;
    muted.mute = -1;
    std::string error;
    ASSERT_TRUE(SaveSettings(path, first, muted, &error)) << error;  // the first game's M
    GameSettings resized = second;
    resized.window.width = 900;
    ASSERT_TRUE(SaveSettings(path, second, resized, &error)) << error;  // the second's resize
    GameSettings read;
    ASSERT_TRUE(LoadSettings(path, &read, &problems));
    EXPECT_EQ(read.mute, -1) << Text();
    EXPECT_EQ(read.window.width, 900) << Text();
}

TEST_F(SettingsFile, MissingIsDefaultsSilentlyAndProblemsNameTheFile) {
    GameSettings read{-1, {1, 1, true}};
    std::vector<std::string> problems;
    EXPECT_TRUE(LoadSettings(path, &read, &problems));
    EXPECT_EQ(FormatSettings(read), FormatSettings(DefaultSettings));
    EXPECT_TRUE(problems.empty());

    fs::create_directories(folder / "isoblocks");
    std::ofstream(path) << "[sound]\nmute = true\n[window]\nwidth = tiny\n";
    EXPECT_TRUE(LoadSettings(path, &read, &problems));
    EXPECT_EQ(read.mute, -1) << "the good value is kept";
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind("the settings " + path + ", line 4: bad value", 0), 0u)
        << problems[0];

    problems.clear();
    fs::remove(path);
    fs::create_directory(path);  // a folder where the file should be
    EXPECT_FALSE(LoadSettings(path, &read, &problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("cannot read"), std::string::npos) << problems[0];
    std::string error;
    EXPECT_FALSE(SaveSettings(path, DefaultSettings, read, &error));
    EXPECT_NE(error.find("cannot keep the settings"), std::string::npos) << error;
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
        EXPECT_FALSE(SaveSettings(path, DefaultSettings, DefaultSettings, &error));
        EXPECT_NE(error.find("cannot keep the settings in " + path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        int left = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            left += entry.path().filename().string().find(".tmp-") != std::string::npos;
        EXPECT_EQ(left, 0) << "a temporary was left";
    }
}

// The game's looks: M is written at the next look; a window being resized is
// written once, when a look finds its size unchanged; the file's other values
// stay as the file has them.
TEST_F(SettingsFile, TheGameWritesADragOnceItsSizeSettles) {
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string config = savedConfig ? savedConfig : "";
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    fs::create_directories(folder / "isoblocks");
    std::ofstream(path) << "[window]\nwidth = 700\nheight = 500\n[later]\nkey = 5\n";
    StartSettings();
    EXPECT_EQ(CurrentWindowShape().width, 700);
    const auto look = [] {
        AdvanceHeadlessClock(0.3);
        KeepSettingsCurrent();
    };
    const auto written = [this] { return fs::last_write_time(path); };
    auto before = written();
    look();
    EXPECT_EQ(written(), before) << "nothing changed, nothing written";

    SoundMuted = -1;
    look();
    EXPECT_NE(Text().find("mute = true"), std::string::npos) << Text();

    before = written();
    for (int width = 710; width < 800; width += 10) {  // a drag over many looks
        SetStartWindowShape({width, 500, false});
        look();
        EXPECT_EQ(written(), before) << "written while the size was still changing";
    }
    look();
    EXPECT_NE(Text().find("width = 790"), std::string::npos) << Text();
    EXPECT_NE(Text().find("[later]\nkey = 5"), std::string::npos) << Text();

    SetStartWindowShape({1000, 700, false});  // changed just before the end
    SaveSettingsAtExit();
    EXPECT_NE(Text().find("width = 1000\nheight = 700"), std::string::npos) << Text();
    SoundMuted = 0;
    if (savedConfig)
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

// The pacing is the one setting the command line keeps: without --fps-limit
// or --vsync the file's pacing is the game's; with one, it goes into the file
// and the file's other lines stay.
TEST_F(SettingsFile, TheCommandLinesPacingIsKept) {
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string config = savedConfig ? savedConfig : "";
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    const ProgramOptions savedOptions = Options;
    fs::create_directories(folder / "isoblocks");
    std::ofstream(path) << "# mine\n[video]\nfps_limit = 30\n";
    Options.fpsLimit = PacingFromSettings;
    StartSettings();
    EXPECT_EQ(Options.fpsLimit, 30);
    EXPECT_EQ(Options.vsync, 0);
    EXPECT_EQ(Text(), "# mine\n[video]\nfps_limit = 30\n") << "nothing to write";

    Options.fpsLimit = 0;  // as --vsync leaves them
    Options.vsync = -1;
    StartSettings();
    EXPECT_EQ(Options.fpsLimit, 0);
    EXPECT_EQ(Options.vsync, -1);
    EXPECT_EQ(Text(), "# mine\n[video]\nfps_limit = 0\nvsync = true\n");
    Options = savedOptions;
    if (savedConfig)
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST(Settings, PathFollowsTheEnvironment) {
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied before the first setenv, which may invalidate the pointers from getenv. After this
    // the pointers serve only to tell whether a variable was set.
    const std::string config = savedConfig ? savedConfig : "", home = savedHome ? savedHome : "";
    setenv("HOME", "/home/player", 1);
    setenv("XDG_CONFIG_HOME", "/tmp/config", 1);
    EXPECT_EQ(SettingsPath(), "/tmp/config/isoblocks/settings.ini");
    setenv("XDG_CONFIG_HOME", "relative/config", 1);  // not absolute: ignored
    EXPECT_EQ(SettingsPath(), "/home/player/.config/isoblocks/settings.ini");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsPath(), "/home/player/.config/isoblocks/settings.ini");
    // With neither variable set there is no place for the file, and the path is empty.
    unsetenv("HOME");
    EXPECT_EQ(SettingsPath(), "");
    // Both variables are unset by now, so one that was absent at the start needs no action. The
    // checks above are EXPECTs, so a failure still reaches this restore.
    if (savedConfig) setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    if (savedHome) setenv("HOME", home.c_str(), 1);
}

}  // namespace
