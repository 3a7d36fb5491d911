// The replay readers: key scripts, board files and --key style events, with
// the line each error names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gfx/platform/platform.h"
#include "replay/replay.h"

namespace fs = std::filesystem;

namespace {

// Writes text to a file in the test's temporary folder and returns its path.
std::string WriteFile(const std::string& name, const std::string& text) {
    const fs::path path = fs::path(testing::TempDir()) / name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed to a reader. Opening it also truncates, so tests can reuse a
    // name such as bad-keys.txt in a loop.
    std::ofstream(path) << text;
    return path.string();
}

// Every row takes PlayfieldSide + 1 bytes, the dots and a newline, and tests rely on that when
// they index into the text. Zero rows give an empty string.
std::string EmptyRows(int rows) {
    std::string text;
    for (int b = 0; b < rows; ++b) text += std::string(PlayfieldSide, '.') + "\n";
    return text;
}

TEST(ReplayScript, KeyScriptEventsCommentsAndBlankLines) {
    Replay replay;
    std::string error;
    // Five lines give three events: the comment line and the blank one add none, and a comment may
    // also follow an event on its line. Keys come both as a name (alt) and as a plain scancode
    // (75).
    ASSERT_TRUE(ReadKeyScript(WriteFile("keys.txt",
                                        "# frame key state\n3 alt down\n\n"
                                        "4 alt up  # released\n12 75 down\n"),
                              &replay, &error))
        << error;
    ASSERT_EQ(replay.events.size(), 3u);
    EXPECT_EQ(replay.events[0].frame, 3);
    EXPECT_EQ(replay.events[0].scancode, KeyAlt);
    EXPECT_TRUE(replay.events[0].down);
    EXPECT_FALSE(replay.events[1].down);
    EXPECT_EQ(replay.events[2].scancode, 75);
}

// Apart from "empty frame", each case spoils one field and keeps the other two valid, so a refusal
// can only come from the field it names. The word "up" is both a key and a state, which is why it
// can stand in either column.
TEST(ReplayScript, MalformedKeyEventsAreRefused) {
    const struct {
        const char* name;
        const char* frame;
        const char* key;
        const char* state;
    } cases[] = {{"negative frame", "-1", "alt", "down"},
                 {"frame not a number", "x", "alt", "down"},
                 {"frame past the range of long", "99999999999999999999", "alt", "down"},
                 {"frame with a leading +", "+3", "alt", "down"},
                 {"frame with a leading blank", " 3", "alt", "down"},
                 {"frame with trailing junk", "3x", "alt", "down"},
                 {"frame with a trailing blank", "3 ", "alt", "down"},
                 {"unknown key", "1", "shift", "down"},
                 {"scancode past 127", "1", "128", "up"},
                 {"scancode with a leading +", "1", "+75", "up"},
                 {"scancode with trailing junk", "1", "75.0", "up"},
                 {"scancode with a leading blank", "1", " 75", "up"},
                 {"bad state", "1", "up", "pressed"},
                 {"empty frame", "", "up", "up"}};
    for (const auto& c : cases) {
        KeyEvent event;
        EXPECT_FALSE(ParseKeyEvent(c.frame, c.key, c.state, &event)) << c.name;
    }
}

TEST(ReplayScript, KeyScriptErrorNamesTheLine) {
    Replay replay;
    std::string error;
    for (const char* second : {"2 up", "+2 up down", "2x up down", "99999999999999999999 up down",
                               "2 +72 down", "2 up down up"}) {
        EXPECT_FALSE(ReadKeyScript(WriteFile("bad-keys.txt", std::string("1 up down\n") + second),
                                   &replay, &error))
            << second;
        EXPECT_NE(error.find("bad-keys.txt:2:"), std::string::npos) << second << ": " << error;
    }
    EXPECT_FALSE(ReadKeyScript("/nonexistent/keys.txt", &replay, &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST(ReplayScript, BoardFileCellsAndSpeeds) {
    std::string rows = EmptyRows(PlayfieldSide);
    // With 21 cells to a row this is byte 2 * 22 + 5 = 49, counting the newline of each row before
    // it.
    rows[size_t(2 * (PlayfieldSide + 1) + 5)] = '4';  // row b = 2, cell a = 5
    Replay replay;
    std::string error;
    ASSERT_TRUE(ReadBoardFile(WriteFile("board.txt", rows + "Fallspeed 19\nNextBlockSpeed 3\n"),
                              &replay, &error))
        << error;
    // The array is indexed cell first, then row, the reverse of the order in the file. The
    // mirrored element [2][5] must stay 0, which catches a swap of the two.
    EXPECT_EQ(replay.settled[5][2], 4);
    EXPECT_EQ(replay.settled[2][5], 0);
    EXPECT_EQ(replay.fallspeed, 19);
    EXPECT_EQ(replay.nextBlockSpeed, 3);
}

TEST(ReplayScript, MalformedBoardFilesAreRefused) {
    std::string badCell = EmptyRows(PlayfieldSide);
    // Byte 3 lies in the first row, hence the expected ":1: cell 3". Lines count from 1 and cells
    // from 0.
    badCell[3] = '6';
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"too few rows", EmptyRows(PlayfieldSide - 1), ":21: expected 21 lines"},
        {"short row", EmptyRows(3) + "....\n" + EmptyRows(17), ":4: expected 21 lines"},
        {"row one cell long",
         EmptyRows(3) + std::string(PlayfieldSide + 1, '.') + "\n" + EmptyRows(17),
         ":4: expected 21 lines"},
        {"row with a trailing blank", EmptyRows(20) + std::string(PlayfieldSide, '.') + " \n",
         ":21: expected 21 lines"},
        {"colour 6", badCell, ":1: cell 3"},
        {"unknown speed", EmptyRows(PlayfieldSide) + "Speed 3\n", ":22: expected"},
        {"speed 0", EmptyRows(PlayfieldSide) + "Fallspeed 0\n", ":22: expected"},
        {"speed 1001", EmptyRows(PlayfieldSide) + "Fallspeed 1001\n", ":22: expected"},
        {"speed past the range of long",
         EmptyRows(PlayfieldSide) + "Fallspeed 99999999999999999999\n", ":22: expected"},
        {"speed with a leading +", EmptyRows(PlayfieldSide) + "Fallspeed +5\n", ":22: expected"},
        {"speed with trailing junk", EmptyRows(PlayfieldSide) + "Fallspeed 5x\n", ":22: expected"},
        {"speed not a number", EmptyRows(PlayfieldSide) + "\nNextBlockSpeed x\n", ":23: expected"},
    };
    for (const auto& c : cases) {
        Replay replay;
        std::string error;
        EXPECT_FALSE(ReadBoardFile(WriteFile("bad-board.txt", c.text), &replay, &error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
}

TEST(ReplayScript, EveryStoredSceneLoads) {
    for (const ReplayScene& scene : ReplayScenes) {
        Replay replay;
        std::string error;
        // The folder is built by joining adjacent string literals, so ISOBLOCKS_SOURCE_DIR has to
        // be defined as a quoted string. A failed load does not stop the loop, so one run reports
        // every scene that is broken.
        EXPECT_TRUE(LoadReplayScene(scene, ISOBLOCKS_SOURCE_DIR "/tests/golden", &replay, &error))
            << scene.name << ": " << error;
        EXPECT_EQ(replay.frames, scene.frames);
    }
}

}  // namespace
