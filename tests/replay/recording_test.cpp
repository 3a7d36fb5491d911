// Recorded games: the reader's refusals, each naming its line; and a game
// recorded from random keys and frame lengths played back headless to the
// same picture, blocks, clears and score.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/key_snapshot.h"
#include "game/options.h"
#include "game/program.h"
#include "game/recording.h"
#include "game/score.h"
#include "game/session.h"
#include "gfx/image.h"
#include "gfx/platform/headless/headless.h"
#include "gfx/platform/platform.h"
#include "png/png.h"
#include "replay/replay.h"

namespace fs = std::filesystem;

namespace {

const std::string Header = "isoblocks-recording 1\nseed 42\n";

// The steps of a recording, in order.
std::vector<RecordedStep> Steps(const Recording& recording) {
    // Walks the recording with a cursor, as its steps are kept packed, and also checks that the
    // walk yields as many steps as stepCount says.
    std::vector<RecordedStep> steps;
    RecordingCursor cursor;
    for (RecordedStep step; NextRecordedStep(recording, &cursor, &step);) steps.push_back(step);
    EXPECT_EQ(steps.size(), recording.stepCount);
    return steps;
}

TEST(RecordingReader, ReadsStepsChangesAndSeed) {
    Recording recording;
    std::string error;
    ASSERT_TRUE(ParseRecording(Header + "f 16667 +up +alt\r\n\n# a comment\nk -alt\nf 0\n" +
                                   std::string(20, '\n') + "f 3600000000 +esc -up\nend\n\n",
                               &recording, &error))
        << error;
    EXPECT_EQ(recording.seed, 42u);
    EXPECT_EQ(recording.cutShortAfter, 0);
    const std::vector<RecordedStep> steps = Steps(recording);
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].frameMicroseconds, 16667);
    ASSERT_EQ(steps[0].changeCount, 2u);
    EXPECT_EQ(steps[0].changes[1].scancode, KeyAlt);
    EXPECT_TRUE(steps[0].changes[1].down);
    // A "k" step changes keys without running a frame and reads as length -1, which keeps it apart
    // from "f 0", a frame of no length.
    EXPECT_EQ(steps[1].frameMicroseconds, -1);
    EXPECT_EQ(steps[1].line, 6);
    ASSERT_EQ(steps[1].changeCount, 1u);
    EXPECT_FALSE(steps[1].changes[0].down);
    EXPECT_EQ(steps[2].frameMicroseconds, 0);
    EXPECT_EQ(steps[3].line, 28);  // after a run of blank lines too long for the short form
    // An hour is the longest frame accepted (3600000001 is refused below), and it does not fit in
    // 32 signed bits.
    EXPECT_EQ(steps[3].frameMicroseconds, 3'600'000'000);
    EXPECT_EQ(steps[3].changeCount, 2u);
    // What the writer makes, the reader takes back.
    const KeyChange changes[] = {{uint8_t(KeyEnter), true}, {uint8_t(KeyP), false}};
    // The length picks the kind of line: 250 is written as an "f" line, -1 as a "k" line without a
    // number.
    EXPECT_EQ(FormatStepLine(250, changes, 2), "f 250 +enter -p\n");
    EXPECT_EQ(FormatStepLine(-1, changes, 0), "k\n");
    // Parses into the recording already filled above, so the seed 42 has to be replaced.
    // 4294967295 is the largest seed of 32 bits; one more is refused below.
    ASSERT_TRUE(ParseRecording(
        FormatRecordingHeader(4294967295u) + "f 250 +enter\nk -enter\n" + RecordingEndLine,
        &recording, &error))
        << error;
    EXPECT_EQ(recording.seed, 4294967295u);
}

// An hour at 120 frames a second is kept in a few bytes a frame.
TEST(RecordingReader, KeepsAFrameInAFewBytes) {
    std::string text = Header;
    // One pass in 100 adds two lines, a press and its release, so "up" is never pressed twice in a
    // row. That makes 10000 + 100 = 10100 steps, which may take at most 40400 bytes.
    for (int frame = 0; frame < 10000; ++frame)
        text += frame % 100 == 0 ? "f 8333 +up\nf 8334 -up\n" : "f 8333\n";
    Recording recording;
    std::string error;
    ASSERT_TRUE(ParseRecording(text + "end\n", &recording, &error)) << error;
    EXPECT_EQ(recording.stepCount, 10100u);
    EXPECT_LE(recording.packed.size(), 4 * recording.stepCount);
}

// A recording without its "end" line (the game killed, the display lost, the
// disk full) reads to its last whole line; a last line without its line
// break is dropped, but for "end".
TEST(RecordingReader, ACutRecordingReadsToItsLastWholeLine) {
    const struct {
        std::string text;
        size_t steps;
        int32_t cutShortAfter;  // 0: whole
    } cases[] = {
        {Header + "f 100\nf 100 +up\n", 2, 4},
        {Header + "f 100\nf 100 +up", 1, 3},
        {Header + "f 100\nf 100 +u", 1, 3},
        {Header + "f 1", 0, 2},
        {Header, 0, 2},
        {Header + "f 100\nend", 1, 0},
        {Header + "f 100\r\nend\r", 1, 0},
    };
    for (const auto& test : cases) {
        Recording recording;
        std::string error;
        ASSERT_TRUE(ParseRecording(test.text, &recording, &error)) << test.text << ": " << error;
        EXPECT_EQ(recording.stepCount, test.steps) << test.text;
        EXPECT_EQ(recording.cutShortAfter, test.cutShortAfter) << test.text;
    }
    Recording recording;
    std::string error;
    ASSERT_TRUE(ParseRecording(Header + "f 100\n", &recording, &error));
    EXPECT_EQ(CutShortLine("game.txt", recording),
              "game.txt: cut short after line 3 (no \"end\" line); it plays back to there");
    ASSERT_TRUE(ParseRecording(Header + "end\n", &recording, &error));
    EXPECT_EQ(CutShortLine("game.txt", recording), "");
}

TEST(RecordingReader, RefusesWithTheLine) {
    // Limits are tried one past the last accepted value, as with the seed 4294967296. A cut
    // excuses just the unfinished last line: a bad whole line before it is still refused. The
    // binary case gives its length, 3, because the zero byte would otherwise end the string at
    // once.
    const struct {
        const char* name;
        std::string text;
        const char* message;  // the start of the message
    } cases[] = {
        {"empty", "", "line 1: empty file"},
        {"other file", "P3\n1 1\n", "line 1: not an isoblocks recording"},
        {"newer format", "isoblocks-recording 2\nseed 1\nend\n",
         "line 1: recording format 2 is newer"},
        {"format zero", "isoblocks-recording 0\nseed 1\nend\n", "line 1: not an"},
        {"no seed", "isoblocks-recording 1\n", "line 2: the recording ends before"},
        {"header cut", "isoblocks-recording 1", "line 2: the recording ends before"},
        {"seed cut", "isoblocks-recording 1\nseed 4", "line 2: the recording ends before"},
        {"other seed line cut", "isoblocks-recording 1\nsee", "line 2: expected \"seed N\""},
        {"seed too big", "isoblocks-recording 1\nseed 4294967296\nend\n", "line 2: expected"},
        {"signed seed", "isoblocks-recording 1\nseed +5\nend\n", "line 2: expected"},
        {"length overflows", Header + "f 99999999999999999999\nend\n", "line 3: expected \"f"},
        {"length too long", Header + "f 3600000001\nend\n", "line 3: expected \"f"},
        {"negative length", Header + "f -5\nend\n", "line 3: expected \"f"},
        {"trailing junk", Header + "f 10x\nend\n", "line 3: expected \"f"},
        {"no length", Header + "f\nend\n", "line 3: expected \"f"},
        {"unknown key", Header + "f 10 +shift\nend\n", "line 3: expected a key change"},
        {"bare sign", Header + "k +\nend\n", "line 3: expected a key change"},
        {"key already down", Header + "k +up\nk +up\nend\n", "line 4: up is already down"},
        {"key already up", Header + "k -esc\nend\n", "line 3: esc is already up"},
        {"unknown step", Header + "x 10\nend\n", "line 3: expected a step"},
        {"after end", Header + "end\nf 10\n", "line 4: text after the \"end\" line"},
        {"end with words", Header + "end now\n", "line 3: text after \"end\""},
        {"binary", Header + std::string("\0\xff\n", 3), "line 3: expected a step"},
        {"key changed twice", Header + "k +up -up\nend\n", "line 3: up changes twice"},
        {"other file, one line", "P3 1 1", "line 1: not an isoblocks recording"},
        {"bad line before a cut", Header + "f 1 +shift\nf 1", "line 3: expected a key change"},
        {"huge line", Header + std::string(10'000'000, 'f') + "\nend\n",
         "line 3: longer than 256 characters: \"ffff"},
        {"escape sequence", Header + "\x1b[2J\nend\n",
         "line 3: expected a step (\"f\" or \"k\") "
         "or \"end\", got \"\\x1b[2J\""},
    };
    for (const auto& test : cases) {
        Recording recording;
        std::string error;
        EXPECT_FALSE(ParseRecording(test.text, &recording, &error)) << test.name;
        // rfind with position 0 can match at the start alone, so this is a test for a prefix.
        EXPECT_EQ(error.rfind(test.message, 0), 0u) << test.name << ": " << error;
        // Holds for the line of ten million characters too, so a message cannot grow with its
        // input.
        EXPECT_LT(error.size(), 200u) << test.name << ": the message quotes an excerpt only";
    }
}

TEST(RecordingReader, FileMessagesNameTheFile) {
    Recording recording;
    std::string error;
    EXPECT_FALSE(ReadRecording("/nonexistent/game.txt", &recording, &error));
    EXPECT_EQ(error, "cannot read recording /nonexistent/game.txt");
    const fs::path path = fs::temp_directory_path() / "isoblocks-recording-test.txt";
    std::FILE* file = std::fopen(path.c_str(), "w");
    std::fputs("isoblocks-recording 1\nseed 1\nf 5 +shift\n", file);
    std::fclose(file);
    EXPECT_FALSE(ReadRecording(path.string(), &recording, &error));
    EXPECT_EQ(error.rfind(path.string() + ": line 3: ", 0), 0u) << error;
    fs::remove(path);
}

// ---------------------------------------------------------------------------
// A recorded game played back. Each half runs in a child process of its own,
// since the game's state starts zeroed once per process.

const fs::path Folder = ISOBLOCKS_BINARY_DIR "/recording-test";
// The keys flipped at random. P, Enter and Esc are left out because RecordRandomGame works them by
// rules of its own.
constexpr int Keys[] = {KeyUp, KeyDown, KeyLeft, KeyRight, KeyAlt, KeySpace, KeyM};

// Leaves a child's result where the parent can read it. Exit codes tell failures apart: 2 for an
// unreadable recording, 3 for a picture not written, 4 for a scene not found or not loaded.
void WritePictureAndScore(const fs::path& picture) {
    if (WriteReplayPicture(picture.string()) != 0) std::_Exit(3);
    std::FILE* score = std::fopen((picture.string() + ".score").c_str(), "w");
    std::fprintf(score, "%d %d\n", ScoreTable[PlayerEntry].score, PlayerEntry);
    // The callers end with std::_Exit, which need not write out buffered files, so the score has
    // to be closed here.
    std::fclose(score);
}

// Plays 3000 frames with random keys and frame lengths (whole microseconds,
// as the game records them), pausing now and then for a step or two, leaving
// the game-over message with Enter, and ends with Esc.
[[noreturn]] void RecordRandomGame(const fs::path& recording, const fs::path& picture) {
    GameDataDirectory = ISOBLOCKS_BINARY_DIR "/data/";
    Options.recordPath = recording.string();
    Options.seed = 77;
    FrameHooks hooks;
    // Enter goes down when the message shows; the loop below lets it go at the start of its next
    // pass.
    hooks.gameOverShown = [] { SetHeadlessKey(KeyEnter, true); };
    InitProgram();
    NewGame();
    // A fixed seed, with the remainder taken directly, gives the same keys and lengths with any
    // standard library; the results of the library's distributions may differ between them.
    std::mt19937 random(5);
    for (int frame = 0; frame < 3000 && !QuitRequested; ++frame) {
        SetHeadlessKey(KeyEnter, false);
        // In play, P flips about once in 300 passes. While the game is paused it flips on each
        // pass, so it is released and then pressed again, and no random number is drawn for it.
        if (GamePaused != 0 || random() % 300 == 0) SetHeadlessKey(KeyP, KeyHeld(KeyP) == 0);
        if (random() % 6 == 0) {
            const int key = Keys[random() % std::size(Keys)];
            SetHeadlessKey(key, KeyHeld(key) == 0);
        }
        // Between 2000 and 81999 microseconds, about 2 to 82 ms, passed on in seconds.
        AdvanceHeadlessClock(double(2000 + random() % 80000) / 1e6);
        RunFrame(hooks);
    }
    // The loop above may end with the game still running, so Esc is held and frames run until the
    // game takes the request to quit.
    SetHeadlessKey(KeyEscape, true);
    while (!QuitRequested) RunFrame();
    // Has to be called by hand before the end: std::_Exit runs no destructors or exit handlers
    // that could finish the file.
    FinishRecording();
    WritePictureAndScore(picture);
    std::_Exit(0);
}

// Ends the child with status 2 when the recording cannot be read. The reason goes to stderr, which
// the exit test shows when the status is not the expected one.
Recording ReadOrExit(const fs::path& recordingPath) {
    Recording recording;
    std::string error;
    if (!ReadRecording(recordingPath.string(), &recording, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::_Exit(2);
    }
    return recording;
}

[[noreturn]] void PlayBack(const fs::path& recordingPath, const fs::path& picture) {
    const Recording recording = ReadOrExit(recordingPath);
    GameDataDirectory = ISOBLOCKS_BINARY_DIR "/data/";
    RunRecording(recording);
    WritePictureAndScore(picture);
    std::_Exit(0);
}

// Scenes with golden frames run between the recording's playbacks: one that
// ends at the game-over message (leaving Esc held and the game asked to quit)
// and one that clears a line.
constexpr const char* ScenesBetween[] = {"game_over", "line_clear"};

// In one process: the recording, each scene of ScenesBetween, the recording
// again; each run's picture is written to folder.
[[noreturn]] void RunInTurn(const fs::path& recordingPath, const fs::path& folder) {
    // Read once and run twice, so a difference between the two runs comes from what the process
    // kept in between, not from the reading.
    const Recording recording = ReadOrExit(recordingPath);
    GameDataDirectory = ISOBLOCKS_BINARY_DIR "/data/";
    RunRecording(recording);
    WritePictureAndScore(folder / "first.png");
    for (const char* name : ScenesBetween) {
        // Stays null when no scene bears the name, which ends the child with 4 below instead of
        // leaving a picture out unnoticed.
        const ReplayScene* scene = nullptr;
        for (const ReplayScene& candidate : ReplayScenes)
            if (std::string(candidate.name) == name) scene = &candidate;
        Replay replay;
        std::string error;
        if (!scene ||
            !LoadReplayScene(*scene, ISOBLOCKS_SOURCE_DIR "/tests/golden", &replay, &error))
            std::_Exit(4);
        RunReplay(replay);
        WritePictureAndScore(folder / (std::string(name) + ".png"));
    }
    RunRecording(recording);
    WritePictureAndScore(folder / "second.png");
    std::_Exit(0);
}

// Pixels in which two pictures differ, leaving out the frame-rate line when
// asked: it counts real frames per second, which a recording does not keep.
long DifferingPixels(const fs::path& first, const fs::path& second, bool withFrameRate) {
    ImageBuffer* a = LoadPngImage(first.string());
    ImageBuffer* b = LoadPngImage(second.string());
    // A picture that cannot be loaded gives -1, so a missing file fails the comparison with 0 and
    // does not pass for an equal one. The area left out on request is rows 395 to 417, columns 0
    // to 199.
    long differing = a && b ? 0 : -1;
    for (int y = 0; a && b && y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if ((withFrameRate || !(y >= 395 && y < 418 && x < 200)) &&
                ImageRow32(a, y)[x] != ImageRow32(b, y)[x])
                ++differing;
    DestroyImage(a);
    DestroyImage(b);
    return differing;
}

// Reads the bytes unchanged, in blocks; a file that cannot be opened gives an empty string.
std::string Contents(const fs::path& path) {
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

TEST(RecordedGame, PlaysBackToTheSamePictureAndScore) {
    fs::create_directories(Folder);
    const fs::path recording = Folder / "game.txt", played = Folder / "played.png",
                   replayed = Folder / "replayed.png";
    // In this style the child starts the test program anew instead of going on from a copy of the
    // parent, so the game begins with fresh globals.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_EXIT(RecordRandomGame(recording, played), testing::ExitedWithCode(0), "");
    const std::string text = Contents(recording);
    // These two checks keep the test meaningful: if the random game stopped reaching a pause or
    // the game-over message, the comparison would still pass but cover less.
    ASSERT_NE(text.find("\nk +p"), std::string::npos) << "the game was never paused";
    ASSERT_NE(text.find("+enter"), std::string::npos) << "the game never ended at the message";
    ASSERT_EXIT(PlayBack(recording, replayed), testing::ExitedWithCode(0), "");

    EXPECT_EQ(Contents(played.string() + ".score"), Contents(replayed.string() + ".score"));
    // The frame-rate line is left out because one picture comes from live play and the other from
    // playback.
    EXPECT_EQ(DifferingPixels(played, replayed, false), 0);
}

TEST(RecordedGame, RunsInTurnWithScriptedReplaysAndEachGivesItsOwnPicture) {
    const fs::path folder = Folder / "in-turn";
    fs::create_directories(folder);
    const fs::path recording = folder / "game.txt", alone = folder / "alone.png";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Records its own game in its own folder, so it needs nothing from the test above and can run
    // alone.
    ASSERT_EXIT(RecordRandomGame(recording, folder / "played.png"), testing::ExitedWithCode(0), "");
    ASSERT_EXIT(PlayBack(recording, alone), testing::ExitedWithCode(0), "");
    ASSERT_EXIT(RunInTurn(recording, folder), testing::ExitedWithCode(0), "");

    // All three pictures come from RunRecording, so here the frame-rate line has to agree too.
    // "first" shows that the run is repeatable, "second" that the scenes run in between leave no
    // trace in it.
    EXPECT_EQ(DifferingPixels(alone, folder / "first.png", true), 0);
    EXPECT_EQ(DifferingPixels(alone, folder / "second.png", true), 0);
    EXPECT_EQ(Contents(alone.string() + ".score"), Contents(folder / "second.png.score"));
    // The scenes ran after a recording in the same process, yet have to match the committed golden
    // frames.
    for (const char* name : ScenesBetween)
        EXPECT_EQ(DifferingPixels(
                      fs::path(ISOBLOCKS_SOURCE_DIR "/tests/golden") / (std::string(name) + ".png"),
                      folder / (std::string(name) + ".png"), true),
                  0)
            << name;
}

}  // namespace
