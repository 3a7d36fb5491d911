// The player's choices in the settings file: colour symbols, volume, and keys
// and buttons bound by name, on the headless backend (which names its keys as
// the SDL backend does). Each bad value costs one line and that value alone;
// every action keeps at least one key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/preferences.h"
#include "gfx/platform/backend.h"
#include "gfx/platform/headless/headless_audio.h"

namespace {

std::string Names(ControlDevice device, int scancode) {
    std::string joined;
    for (const std::string& name : BoundControlNames(device, scancode))
        joined += (joined.empty() ? "" : ",") + name;
    return joined;
}

class PreferencesTest : public testing::Test {
protected:
    void TearDown() override {
        std::vector<std::string> problems;
        ApplyPreferences(DefaultPreferences(), &problems);
        EXPECT_TRUE(problems.empty());
    }
    // Parses and applies the text; the problems of both.
    static std::vector<std::string> Apply(const std::string& text) {
        std::vector<std::string> problems;
        ApplyPreferences(ParsePreferences(text, &problems), &problems);
        return problems;
    }
};

TEST_F(PreferencesTest, SymbolsAndVolumeStandAlone) {
    struct Case {
        const char* text;
        bool symbols;
        int volume;
        size_t lines;
    } cases[] = {
        {"", false, 100, 0},
        {"[display]\nsymbols = yes\n[sound]\nvolume = 35\n", true, 35, 0},
        {"[sound]\nvolume = 0\nmute = false\n", false, 0, 0},
        {"[sound]\nvolume = 010\n", false, 10, 0},  // decimal, never octal
        {"[sound]\nvolume = 101\n[display]\nsymbols = on\n", true, 100, 1},
        {"[sound]\nvolume = -5\n", false, 100, 1},
        {"[sound]\nvolume = 0x10\n", false, 100, 1},
        {"[display]\nsymbols = maybe\n[sound]\nvolume = 7\n", false, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> problems;
        const Preferences read = ParsePreferences(c.text, &problems);
        EXPECT_EQ(read.symbols, c.symbols);
        EXPECT_EQ(read.volume, c.volume);
        EXPECT_EQ(problems.size(), c.lines);
    }
    EXPECT_TRUE(Apply("[sound]\nvolume = 42\n").empty());
    EXPECT_EQ(HeadlessSoundVolume(), 42);
}

TEST_F(PreferencesTest, KeysMoveAndTheOldKeyNoLongerActs) {
    EXPECT_TRUE(Apply("[keys]\nturn = X\nplay again = Tab, Return\n[gamepad]\ndrop = y\n").empty());
    EXPECT_EQ(Names(ControlKeys, KeyAlt), "X");
    EXPECT_EQ(Names(ControlKeys, KeyEnter), "Tab,Return");
    EXPECT_EQ(BoundScancode(ControlKeys, BackendControlId(ControlKeys, "Left Alt")), 0);
    EXPECT_EQ(BoundScancode(ControlKeys, BackendControlId(ControlKeys, "x")), KeyAlt);
    EXPECT_EQ(Names(ControlKeys, KeySpace), "Space") << "an action not named keeps its keys";
    EXPECT_EQ(Names(ControlButtons, KeySpace), "y");
    EXPECT_EQ(Names(ControlButtons, KeyAlt), "a");
}

// Each bad binding: one line naming it, and the action keeps a key.
TEST_F(PreferencesTest, ABadBindingCostsOneLineAndNeverTheLastKey) {
    struct Case {
        const char* text;
        int scancode;       // the action looked at
        const char* names;  // what it is bound to afterwards
        const char* line;   // a piece of the first line
        size_t lines = 1;
    } cases[] = {
        {"[keys]\nturn = Bogus\n", KeyAlt, "Left Alt,Right Alt", "no key is called \"Bogus\""},
        {"[keys]\nturn =\n", KeyAlt, "Left Alt,Right Alt", "turn has no key left"},
        {"[keys]\nturn = x, Bogus\n", KeyAlt, "X", "for turn"},
        {"[keys]\nleft = X\nright = X, Z\n", KeyRight, "Z", "\"X\" is bound to left already"},
        {"[keys]\nhop = X\n", KeyAlt, "Left Alt,Right Alt", "keys.hop: no such action"},
        {"[gamepad]\nquit = nothing\n", KeyEscape, "back", "no button is called"},
        // Quit's only key taken: quit gets it back, and turn, left with none, its own.
        {"[keys]\nturn = Escape\n", KeyEscape, "Escape",
         "quit has no key left; quit keeps its default, taking key \"Escape\" from turn", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<std::string> problems = Apply(c.text);
        ASSERT_EQ(problems.size(), c.lines) << testing::PrintToString(problems);
        EXPECT_NE(problems[0].find(c.line), std::string::npos) << problems[0];
        const ControlDevice device =
            std::string(c.text).find("[gamepad]") == 0 ? ControlButtons : ControlKeys;
        EXPECT_EQ(Names(device, c.scancode), c.names);
        for (const GameAction& action : GameActions) {
            if (action.scancode == KeyFullScreen && device == ControlButtons) continue;
            if (device == ControlButtons &&
                (action.scancode == KeyM || action.scancode == KeyEnter))
                continue;  // no button mutes or plays again unless bound
            EXPECT_FALSE(BoundControlNames(device, action.scancode).empty()) << action.name;
        }
    }
}

}  // namespace
