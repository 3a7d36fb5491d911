// The keys and buttons the player binds by name in the settings file, on the
// headless backend (which names its keys as the SDL backend does). Each bad
// line costs one line and that binding alone; every action keeps a key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/controls.h"
#include "gfx/platform/backend.h"

namespace {

std::string Names(ControlDevice device, int scancode) {
    std::string joined;
    for (const std::string& name : BoundControlNames(device, scancode))
        joined += (joined.empty() ? "" : ",") + name;
    return joined;
}

class ControlsTest : public testing::Test {
protected:
    void TearDown() override {
        std::vector<std::string> problems;
        ApplyControlChoices(DefaultControlChoices(), &problems);
        EXPECT_TRUE(problems.empty());
    }
    // Parses and binds the text; the problems of both.
    static std::vector<std::string> Apply(const std::string& text) {
        std::vector<std::string> problems;
        ApplyControlChoices(ParseControlChoices(text, &problems), &problems);
        return problems;
    }
};

TEST_F(ControlsTest, KeysMoveAndTheOldKeyNoLongerActs) {
    EXPECT_TRUE(Apply("[sound]\nmute = true\n[keys]\nturn = X\nplay again = Tab, Return\n"
                      "[gamepad]\ndrop = y\n")
                    .empty());
    EXPECT_EQ(Names(ControlKeys, KeyAlt), "X");
    EXPECT_EQ(Names(ControlKeys, KeyEnter), "Tab,Return");
    EXPECT_EQ(BoundScancode(ControlKeys, BackendControlId(ControlKeys, "Left Alt")), 0);
    EXPECT_EQ(BoundScancode(ControlKeys, BackendControlId(ControlKeys, "x")), KeyAlt);
    EXPECT_EQ(Names(ControlKeys, KeySpace), "Space") << "an action not named keeps its keys";
    EXPECT_EQ(Names(ControlButtons, KeySpace), "y");
    EXPECT_EQ(Names(ControlButtons, KeyAlt), "a");
}

// Each bad binding: one line naming it, and the action keeps a key.
TEST_F(ControlsTest, ABadBindingCostsOneLineAndNeverTheLastKey) {
    struct Case {
        std::string text;
        int scancode;       // the action looked at
        const char* names;  // what it is bound to afterwards
        const char* line;   // a piece of the first line
        size_t lines = 1;
    } cases[] = {
        {"[keys]\nturn = Bogus\n", KeyAlt, "Left Alt,Right Alt", "no key is called \"Bogus\""},
        {"[keys]\nturn =\n", KeyAlt, "Left Alt,Right Alt", "turn has no key left"},
        {"[keys]\nturn = x, Bogus\n", KeyAlt, "X", "for turn"},
        {"[keys]\nleft = X\nright = X, Z\n", KeyRight, "Z", "\"X\" is bound to left already"},
        {"[keys]\nhop = X\n", KeyAlt, "Left Alt,Right Alt", "keys.\"hop\": no such action"},
        {"[gamepad]\nquit = nothing\n", KeyEscape, "back", "no button is called"},
        {"[keys]\nturn = \x1b[2J, X\n", KeyAlt, "X", "keys.turn: \"\\x1b[2J\" is no name"},
        {"[keys]\nturn = " + std::string(60, 'A') + "\n", KeyAlt, "Left Alt,Right Alt",
         "\"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\"... is no name", 2},
        // Quit's only key taken: quit gets it back, and turn, left with none, its own.
        {"[keys]\nturn = Escape\n", KeyEscape, "Escape",
         "quit has no key left; quit keeps its default, taking key \"Escape\" from turn", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<std::string> problems = Apply(c.text);
        ASSERT_EQ(problems.size(), c.lines) << testing::PrintToString(problems);
        EXPECT_NE(problems[0].find(c.line), std::string::npos) << problems[0];
        const ControlDevice device = c.text.find("[gamepad]") == 0 ? ControlButtons : ControlKeys;
        EXPECT_EQ(Names(device, c.scancode), c.names);
        for (const GameAction& action : GameActions) {
            // No button mutes, plays again or goes full screen unless bound.
            if (device == ControlButtons &&
                (action.scancode == KeyFullScreen || action.scancode == KeyM ||
                 action.scancode == KeyEnter))
                continue;
            EXPECT_FALSE(BoundControlNames(device, action.scancode).empty()) << action.name;
        }
    }
}

}  // namespace
