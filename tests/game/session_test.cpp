// Pause and play again on the headless backend with a controlled clock: P
// freezes every rule and the picture, and the frame after it ends has an
// ordinary length; Enter at the game-over message gives the start-up state
// and a game that plays.
#include <atomic>
#include <string>
#include <thread>

#include "game/controls.h"
#include "game/key_snapshot.h"
#include "game/render.h"
#include "game/sounds.h"
#include "gfx/platform/headless/headless.h"
#include "screen_fixture.h"
#include "session_fixture.h"

namespace rulestest {
namespace {

template <typename T>
void AppendBytes(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Every value a rule, the renderer or the frame timing writes, as bytes.
std::string RulesState() {
    std::string out;
    for (const FallingBlock& block : FallingBlocks) AppendBytes(out, block);
    AppendBytes(out, NextBlock);
    AppendBytes(out, Board);
    AppendBytes(out, Particles);
    for (const ScoreEntry& entry : ScoreTable) {
        out += entry.name;
        AppendBytes(out, entry.score);
        AppendBytes(out, entry.slide);
    }
    for (double value : {SpawnCountdown, FallspeedTimer, NextBlockSpeedTimer, MoveRepeatTimer,
                         RotateRepeatTimer, FrameDelta, LastFrameTime, FpsSampleTime, PulseClock})
        AppendBytes(out, value);
    for (int32_t value :
         {Fallspeed, NextBlockSpeed, DropKeyLatch, RotateKeyLatch, CurrentBlockIndex, PlayerEntry,
          FramesPerSecond, FrameCounter, OutlineGrey, QuitRequested})
        AppendBytes(out, value);
    return out;
}

std::vector<uint32_t> Page() {
    return std::vector<uint32_t>(ScreenPixels(), ScreenPixels() + ScreenWidth * ScreenHeight);
}

// The synthetic font's white glyph blended onto the screen.
bool Glyph(uint32_t pixel) {
    return (pixel & 0xF0F0F0) == 0xF0F0F0;
}

// A game under way: blocks in the air, one of them sliding, sparks flying,
// the player's row sliding, and the key timers running.
void PlayUntilBusy() {
    SetBlocks({MakeBar(7, 7, -100.0), MakeBar(3, 12, -200.0)});
    FallingBlocks[0].slideX = 12;
    ScoreTable[PlayerEntry].score = 3000;  // the clear lifts it into the table and past Name4
    for (int a = 0; a < PlayfieldSide; ++a)
        BoardCell(a, 4) = CellCode(1 + a % 5);  // clears on the next frame
    HoldOnly({KeyUp, KeyAlt});
    for (int i = 0; i < 5; ++i) {
        AdvanceHeadlessClock(0.03);
        RunFrame();
    }
}

TEST_F(SessionTest, PauseFreezesEveryRuleAndThePictureUntilPIsPressedAgain) {
    PlayUntilBusy();
    ASSERT_GT(LiveParticles(), 0);
    ASSERT_NE(ScoreTable[PlayerEntry].slide, 0.0);
    SetHeadlessKey(KeyP, true);
    Frame(0.03);  // an ordinary frame; P pauses after it
    ASSERT_NE(GamePaused, 0);
    const std::string frozen = RulesState();
    const std::vector<uint32_t> picture = Page();

    // Five seconds with every key of the rules held change nothing.
    HoldOnly({KeyUp, KeyRight, KeySpace, KeyAlt});
    for (int i = 0; i < 50; ++i) Frame(0.1);
    EXPECT_EQ(RulesState(), frozen) << "a rule, the renderer or the timing ran while paused";
    EXPECT_EQ(Page(), picture) << "the picture changed while paused";
    EXPECT_NE(GamePaused, 0) << "P still held from the pausing press does not resume";

    ReleaseAllKeys();
    SetHeadlessKey(KeyP, false);
    Frame(0.1);
    EXPECT_NE(GamePaused, 0);
    SetHeadlessKey(KeyP, true);
    Frame(0.1);  // the paused step that resumes
    SetHeadlessKey(KeyP, false);
    EXPECT_EQ(GamePaused, 0);

    const double heightBefore = FallingBlocks[0].height;
    const double deltaBefore = FrameDelta;
    Frame(0.025);
    EXPECT_NEAR(FrameDelta, 0.025, 1e-9)
        << "the first frame after the pause has an ordinary length";
    EXPECT_NEAR(FallingBlocks[0].height, heightBefore + Fallspeed * deltaBefore, 1e-9)
        << "the rules advance by the frame length measured before the pause";
    EXPECT_EQ(QuitRequested, 0);
}

TEST_F(SessionTest, LosingTheFocusPausesAsPDoesAndOnlyPResumes) {
    PlayUntilBusy();
    ReleaseAllKeys();
    Frame(0.03);
    SetHeadlessActive(false);
    Frame(0.03);  // an ordinary frame; the loss pauses after it
    ASSERT_NE(GamePaused, 0);
    const std::string frozen = RulesState();
    const std::vector<uint32_t> picture = Page();

    SetHeadlessActive(true);  // the focus comes back: still paused
    HoldOnly({KeyUp, KeySpace});
    for (int i = 0; i < 20; ++i) Frame(0.1);
    EXPECT_NE(GamePaused, 0) << "the focus coming back resumed the game";
    EXPECT_EQ(RulesState(), frozen);
    EXPECT_EQ(Page(), picture);

    ReleaseAllKeys();
    Tap(KeyP);
    EXPECT_EQ(GamePaused, 0) << "P resumes a game paused by a loss of the focus";
    SetHeadlessActive(false);
    SetHeadlessActive(true);  // lost and regained between two frames
    Frame(0.03);
    EXPECT_NE(GamePaused, 0) << "a short loss of the focus is not missed";
}

TEST_F(SessionTest, LosingTheFocusWhilePausedChangesNothing) {
    Tap(KeyP);
    ASSERT_NE(GamePaused, 0);
    const std::vector<uint32_t> picture = Page();
    SetHeadlessActive(false);
    Frame(0.03);
    SetHeadlessActive(true);
    Frame(0.03);
    EXPECT_EQ(Page(), picture) << "drawn a second time over the paused picture";
    Tap(KeyP);
    EXPECT_EQ(GamePaused, 0);
    Frame(0.03);
    EXPECT_EQ(GamePaused, 0) << "the loss while paused paused the game again after P";
}

TEST_F(SessionTest, LosingTheFocusWhileAGameIsRecordedOrPlayedBackDoesNotPause) {
    // No file behind either: the steps look at the keys and write nowhere.
    for (int32_t mode : {KeysRecording, KeysPlayback}) {
        KeySourceMode = mode;
        SetHeadlessActive(false);
        Frame(0.02);
        SetHeadlessActive(true);
        Frame(0.02);
        KeySourceMode = KeysLive;
        EXPECT_EQ(GamePaused, 0) << "mode " << mode;
    }
}

TEST_F(SessionTest, EscQuitsWhilePaused) {
    Tap(KeyP);
    ASSERT_NE(GamePaused, 0);
    HoldOnly({KeyEscape});
    RunMainLoop();
    EXPECT_EQ(QuitRequested, -1);
    EXPECT_EQ(LoopFinished, -1);
}

class PauseScreenTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        screentest::InstallSyntheticArt();
    }
    void TearDown() override {
        screentest::ReleaseSyntheticArt();
        SessionTest::TearDown();
    }
};

// The pause picture's rows: the line centred at the top, then one row per
// action, its label at x 180 and what is bound to it at x 265, 14 rows apart.
constexpr int PauseLineTop = 14, ListTop = 36, ListRowSpacing = 14, LabelX = 180, NamesX = 265;

int RowTop(int action) {
    return ListTop + action * ListRowSpacing;
}

// Glyphs of the synthetic font lit from x on the row of `top`: the length of
// the text written there, blanks inside it included, looking at most `room`
// glyphs far.
int GlyphsFrom(int x, int top, int room = 60) {
    int last = -1;
    for (int k = 0; k < room; ++k)
        if (Glyph(screentest::ScreenAt(x + k * screentest::GlyphW + 1, top + 1))) last = k;
    return last + 1;
}

// The paused picture of the synthetic art: every pixel dimmed, the line
// centred at the top, under it a row for each action.
void ExpectPausePicture() {
    using screentest::GlyphH;
    using screentest::GlyphW;
    using screentest::ScreenAt;
    // "PAUSED - press P": 16 glyphs of the synthetic font, 6 pixels each.
    const int left = (ScreenWidth - 16 * GlyphW) / 2, top = PauseLineTop;
    EXPECT_TRUE(Glyph(ScreenAt(left, top))) << "the line's first glyph";
    EXPECT_TRUE(Glyph(ScreenAt(left + 16 * GlyphW - 1, top + GlyphH - 1))) << "its last glyph";
    EXPECT_EQ(ScreenAt(left - 1, top), 0xFF101010u) << "the background 0x202020, halved";
    EXPECT_EQ(ScreenAt(5, 5), 0xFF101010u);
    EXPECT_EQ(ScreenAt(left + 16 * GlyphW, top), 0xFF101010u);
    EXPECT_EQ(ScreenAt(ScreenWidth / 2, ScreenHeight / 2), 0xFF101010u) << "the middle stays clear";
    // "Left" and "Left, Keypad 4" on the first row; "Full screen" and "F11" on the last.
    constexpr int LabelRoom = (NamesX - LabelX) / screentest::GlyphW;
    EXPECT_EQ(GlyphsFrom(LabelX, RowTop(0), LabelRoom), 4);
    EXPECT_EQ(GlyphsFrom(NamesX, RowTop(0)), 14);
    EXPECT_EQ(GlyphsFrom(LabelX, RowTop(GameActionCount - 1), LabelRoom), 11);
    EXPECT_EQ(GlyphsFrom(NamesX, RowTop(GameActionCount - 1)), 3);
    // The board's far corner, at row 196 in the middle, stays clear.
    EXPECT_LE(RowTop(GameActionCount - 1) + GlyphH, 196);
}

TEST_F(PauseScreenTest, PausedPictureIsTheLastFrameDimmedWithTheLineAndTheControls) {
    Tap(KeyP);
    ASSERT_NE(GamePaused, 0);
    ExpectPausePicture();
}

TEST_F(PauseScreenTest, LosingTheFocusGivesThePausedPictureOfP) {
    SetHeadlessActive(false);
    Frame(0.02);
    SetHeadlessActive(true);
    ASSERT_NE(GamePaused, 0);
    ExpectPausePicture();
}

// The list shows the bindings as they are, the pad's buttons while a pad is
// connected, and the sound's state, which M while paused changes at once.
TEST_F(PauseScreenTest, ListsTheControlsAsBoundAndTheSoundsState) {
    std::vector<ControlRequest> keys = DefaultControlChoices().keys;
    keys[4].named = true;  // turn
    keys[4].names = {"x"};
    keys[6].named = true;  // pause
    keys[6].names = {"Tab"};
    ASSERT_TRUE(BindControls(ControlKeys, keys).empty());
    SetHeadlessGamepad(true);
    SoundMuted = 0;
    Tap(KeyP);
    ASSERT_NE(GamePaused, 0);
    EXPECT_EQ(GlyphsFrom(NamesX, RowTop(4)), 5) << "X / a";
    EXPECT_EQ(GlyphsFrom(NamesX, RowTop(0)), 23) << "Left, Keypad 4 / dpleft";
    const int left = (ScreenWidth - 18 * screentest::GlyphW) / 2;
    EXPECT_EQ(GlyphsFrom(left, PauseLineTop), 18) << "PAUSED - press Tab";
    EXPECT_EQ(GlyphsFrom(NamesX, RowTop(7)), 10) << "M (now on): no button mutes";
    Tap(KeyM);
    EXPECT_NE(SoundMuted, 0);
    EXPECT_EQ(GlyphsFrom(NamesX, RowTop(7)), 13) << "M (now muted)";
    ToggleMute();
    SetHeadlessGamepad(false);
    EXPECT_TRUE(BindControls(ControlKeys, DefaultControlChoices().keys).empty());
}

TEST_F(PauseScreenTest, GameOverMessageTellsBothKeysOnTwoLines) {
    using screentest::ScreenAt;
    BoardCell(10, 10) = 1;
    HoldOnly({KeyEscape});
    CheckGameOver(MakeBar(7, 7, -6.0));
    // "GAME OVER.. Press ESC" at (250, 270), "Enter: play again" one row lower.
    EXPECT_TRUE(Glyph(ScreenAt(250, 270)));
    EXPECT_TRUE(Glyph(ScreenAt(250, 288)));
    EXPECT_TRUE(Glyph(ScreenAt(250 + 17 * screentest::GlyphW - 1, 288))) << "17 glyphs";
    EXPECT_FALSE(Glyph(ScreenAt(250 + 17 * screentest::GlyphW, 288)));
}

// The values NewGame and the program's start give.
void ExpectStartUpState() {
    for (int a = 0; a < PlayfieldSide; ++a)
        for (int b = 0; b < PlayfieldSide; ++b) ASSERT_EQ(BoardCell(a, b), 0) << a << ", " << b;
    EXPECT_NE(BoardCell(-1, 5), 0) << "the ring keeps its codes";
    EXPECT_TRUE(FallingBlocks.empty());
    EXPECT_EQ(CurrentBlockIndex, -1);
    EXPECT_EQ(Fallspeed, 17);
    EXPECT_EQ(NextBlockSpeed, 8);
    EXPECT_EQ(SpawnCountdown, 0.0);
    EXPECT_EQ(FallspeedTimer + NextBlockSpeedTimer + MoveRepeatTimer + RotateRepeatTimer, 0.0);
    EXPECT_EQ(DropKeyLatch, 0);
    EXPECT_EQ(RotateKeyLatch, 0);
    const char* names[] = {"Name1", "Name2", "Name3", "Name4", "Name5", "You"};
    const int32_t scores[] = {25000, 15000, 10000, 5000, 1000, 0};
    for (int i = 0; i < ScoreEntryCount; ++i) {
        EXPECT_EQ(ScoreTable[i].name, names[i]);
        EXPECT_EQ(ScoreTable[i].score, scores[i]);
        EXPECT_EQ(ScoreTable[i].slide, 0.0);
    }
    EXPECT_EQ(PlayerEntry, 5);
    EXPECT_EQ(LiveParticles(), 0);
    EXPECT_EQ(NextBlock.height, -250.0);
    EXPECT_EQ(FrameDelta, 0.01);
    EXPECT_EQ(QuitRequested, 0);
    EXPECT_EQ(PlayAgainRequested, 0);
}

// Set by the game-over hook once the message is on screen and the wait begins.
std::atomic<bool> MessageShown;
void NoteMessageShown() {
    MessageShown = true;
}
FrameHooks NoteMessage() {
    FrameHooks hooks;
    hooks.gameOverShown = NoteMessageShown;
    return hooks;
}

// Runs one frame on a thread of its own, which waits at the game-over
// message, and returns once the message is on screen.
std::thread FrameWaitingAtTheMessage() {
    MessageShown = false;
    std::thread game([] {
        AdvanceHeadlessClock(0.02);
        RunFrame(NoteMessage());
    });
    while (!MessageShown) SleepMilliseconds(1);
    return game;
}

TEST_F(SessionTest, EnterAtGameOverGivesTheStartUpStateAndAPlayableGame) {
    // A game well under way, whose next block comes down on a settled cell.
    PlayUntilBusy();
    ScoreTable[PlayerEntry].score = 12000;
    Fallspeed = 25;
    NextBlockSpeed = 4;
    ReleaseAllKeys();
    BoardCell(10, 10) = 1;
    SetBlocks({MakeBar(7, 7, -6.6)});

    std::thread game = FrameWaitingAtTheMessage();
    AdvanceHeadlessClock(30.0);  // the player reads the message for half a minute
    SetHeadlessKey(KeyEnter, true);
    game.join();
    SetHeadlessKey(KeyEnter, false);
    ExpectStartUpState();

    // The new game plays: its first block enters on the next frame, sinks by
    // the start-up frame length, and the arrows move it.
    HoldOnly({KeyRight});
    Frame(0.2);
    ASSERT_EQ(FallingBlocks.size(), 1u);
    EXPECT_DOUBLE_EQ(FallingBlocks[0].height, -250 + 17 * 0.01);
    EXPECT_NEAR(FrameDelta, 0.2, 1e-9) << "the wait at the message does not reach the new game";
    EXPECT_EQ(FallingBlocks[0].y, 8);
    Frame(0.2);
    EXPECT_NEAR(FallingBlocks[0].height, -250 + 17 * 0.01 + 17 * 0.2, 1e-9);
    EXPECT_EQ(QuitRequested, 0);
}

TEST_F(SessionTest, LosingTheFocusAtTheGameOverMessageDoesNotPauseTheNextGame) {
    ReleaseAllKeys();
    BoardCell(10, 10) = 1;
    SetBlocks({MakeBar(7, 7, -6.6)});
    std::thread game = FrameWaitingAtTheMessage();
    SetHeadlessActive(false);
    SetHeadlessActive(true);
    SetHeadlessKey(KeyEnter, true);
    game.join();
    SetHeadlessKey(KeyEnter, false);
    ASSERT_EQ(BoardCell(10, 10), 0) << "a new game";
    EXPECT_EQ(GamePaused, 0);
    Frame(0.02);
    EXPECT_EQ(GamePaused, 0);
    EXPECT_EQ(FallingBlocks.size(), 1u);
}

// The main loop on its own thread up to the game-over message: its next
// block comes down on a settled cell on the first frame.
class GameOverWaitTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        BoardCell(10, 10) = 1;
        SetBlocks({MakeBar(7, 7, -6.6)});
        MessageShown = false;
        loopEnded = false;
        loop = std::thread([this] {
            RunMainLoop(NoteMessage());
            loopEnded = true;
        });
        while (!MessageShown) SleepMilliseconds(1);
    }
    void TearDown() override {
        SetHeadlessKey(KeyEscape, true);  // ends the loop whatever a case left undone
        if (loop.joinable()) loop.join();
        SessionTest::TearDown();
    }
    std::thread loop;
    std::atomic<bool> loopEnded{false};
};

TEST_F(GameOverWaitTest, ACloseRequestAtTheMessageEndsTheProgramAsEscEvenWithEnterAfterIt) {
    RequestHeadlessClose();
    SleepMilliseconds(30);  // a few polls of the wait
    SetHeadlessKey(KeyEnter, true);
    loop.join();
    SetHeadlessKey(KeyEnter, false);
    EXPECT_EQ(QuitRequested, -1);
    EXPECT_EQ(LoopFinished, -1);
    EXPECT_EQ(PlayAgainRequested, 0);
    EXPECT_EQ(BoardCell(10, 10), 1) << "no new game began";
    EXPECT_EQ(TakeCloseRequest(), 0) << "the wait took the request";
}

TEST_F(GameOverWaitTest, EnterAloneStartsANewGameThatKeepsRunning) {
    SetHeadlessKey(KeyEnter, true);
    SleepMilliseconds(30);  // the new game runs frames meanwhile
    SetHeadlessKey(KeyEnter, false);
    EXPECT_FALSE(loopEnded) << "the new game keeps running";
    SetHeadlessKey(KeyEscape, true);
    loop.join();
    EXPECT_EQ(BoardCell(10, 10), 0) << "a new game began";
    EXPECT_EQ(FallingBlocks.size(), 1u) << "and ran its frames: its first block entered";
    EXPECT_EQ(TakeCloseRequest(), 0);
}

TEST_F(SessionTest, EscStillEndsTheGameAtTheMessage) {
    BoardCell(10, 10) = 1;
    SetBlocks({MakeBar(7, 7, -6.6)});
    HoldOnly({KeyEscape});
    SetHeadlessKey(KeyEnter, true);  // Esc wins when both are held
    Frame(0.02);
    EXPECT_EQ(QuitRequested, -1);
    EXPECT_EQ(PlayAgainRequested, 0);
    EXPECT_EQ(BoardCell(10, 10), 1) << "no new game";
}

}  // namespace
}  // namespace rulestest
