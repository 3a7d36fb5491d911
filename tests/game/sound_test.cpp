// The sound effects on the headless sound backend: each effect comes from its
// generated file, starts once on the frame of its cause and never while muted;
// without a sound device the game says so in one line and plays silently.
#include <filesystem>
#include <fstream>
#include <functional>

#include "session_fixture.h"

namespace rulestest {
namespace {

namespace fs = std::filesystem;
using Effects = std::vector<SoundEffect>;

TEST_F(SessionTest, EveryEffectIsLoadedFromItsGeneratedFile) {
    const char* files[SoundEffectCount] = {"turn.wav",     "drop.wav",        "land.wav",
                                           "clear.wav",    "group_clear.wav", "climb.wav",
                                           "game_over.wav"};
    for (int32_t effect = 0; effect < SoundEffectCount; ++effect) {
        ASSERT_NE(EffectSounds[effect], 0) << files[effect];
        EXPECT_EQ(HeadlessSoundPath(EffectSounds[effect]),
                  std::string(ISOBLOCKS_SOURCE_DIR "/data/sounds/") + files[effect]);
    }
}

// Full lines for the clearing cases: mixed colours at b = 4, one colour at a = 2.
// The player's entry starts at the top, so the points lift it nowhere.
void MixedLine() {
    PlayerEntry = 0;
    for (int a = 0; a < PlayfieldSide; ++a) BoardCell(a, 4) = CellCode(1 + a % 5);
}
void SingleColourLine() {
    PlayerEntry = 0;
    for (int b = 0; b < PlayfieldSide; ++b) BoardCell(2, b) = 3;
}

TEST_F(SessionTest, EachEffectStartsOnceOnTheFrameOfItsCause) {
    struct Case {
        const char* name;
        std::function<void()> setUp;  // the cause happens in the next frame
        Effects firstFrame;           // started in that frame
    };
    const Case cases[] = {
        {"turn",
         [] {
             SetBlocks({MakeBar(7, 7)});
             HoldOnly({KeyAlt});
         },
         {SoundTurn}},
        {"drop",
         [] {
             SetBlocks({MakeBar(7, 7)});
             HoldOnly({KeySpace});
         },
         {SoundDrop}},
        {"land",
         [] {
             FallingBlock block = MakeBar(7, 7, 5.6);
             block.dropped = -1;
             SetBlocks({block});
         },
         {SoundLand}},
        {"line clear", MixedLine, {SoundLineClear}},
        {"group clear", SingleColourLine, {SoundGroupClear}},
        {"both kinds in one pass: the brighter",
         [] {
             MixedLine();
             SingleColourLine();
         },
         {SoundGroupClear}},
        {"climb", [] { ScoreTable[5].score = 1001; }, {SoundClimb}},
        {"a clear that lifts the score climbs in the same frame",
         [] {
             MixedLine();
             PlayerEntry = 5;
         },
         {SoundLineClear, SoundClimb}},
        {"game over",
         [] {
             BoardCell(10, 10) = 1;
             SetBlocks({MakeBar(7, 7, -6.4)});
             SetHeadlessKey(KeyEnter, true);  // answers the message at once: a new game
         },
         {SoundGameOver}},
        {"nothing happens", [] {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.setUp();
        Frame(0.02);
        EXPECT_EQ(EffectsPlayed(), c.firstFrame);
        Frame(0.02);  // the cause is over; keys stay as they were
        EXPECT_EQ(EffectsPlayed(), Effects{}) << "started again on the next frame";
    }
}

TEST_F(SessionTest, MKeyMutesAndUnmutesOncePerPress) {
    SetBlocks({MakeBar(7, 7)});
    Tap(KeyM);
    EXPECT_NE(SoundMuted, 0);
    TakePlayedSounds();
    Tap(KeyAlt);
    Tap(KeySpace);
    MixedLine();
    Frame(0.02);
    EXPECT_EQ(EffectsPlayed(), Effects{}) << "muted";

    SetHeadlessKey(KeyM, true);
    Frame(0.02);
    Frame(0.02);  // held: acts once
    SetHeadlessKey(KeyM, false);
    EXPECT_EQ(SoundMuted, 0);
    SetBlocks({MakeBar(7, 7)});
    Tap(KeyAlt);
    EXPECT_EQ(EffectsPlayed(), Effects{SoundTurn});

    Tap(KeyP);  // M works while paused too
    Tap(KeyM);
    EXPECT_NE(SoundMuted, 0);
}

TEST_F(SessionTest, NoSoundDeviceMeansOneLineAndASilentGame) {
    FreeSoundEffects();
    SetHeadlessAudioDevice(false);
    testing::internal::CaptureStdout();
    LoadSoundEffects();
    const std::string output = testing::internal::GetCapturedStdout();
    SetHeadlessAudioDevice(true);
    EXPECT_EQ(output, "No sound (no sound device): playing without sound\n");
    for (int32_t sound : EffectSounds) EXPECT_EQ(sound, 0);

    SetBlocks({MakeBar(7, 7)});
    HoldOnly({KeyAlt, KeySpace});
    MixedLine();
    Frame(0.02);
    EXPECT_TRUE(TakePlayedSounds().empty());
    EXPECT_EQ(FallingBlocks[0].dropped, -1) << "the game goes on";
}

TEST_F(SessionTest, AnEffectThatCannotBeLoadedIsNamedWithItsReasonAndTheOthersStillSound) {
    // A data folder whose turn effect is a text file and whose drop effect is missing.
    const fs::path folder = fs::path(testing::TempDir()) / "broken_sounds";
    fs::create_directories(folder / "sounds");
    fs::copy(ISOBLOCKS_SOURCE_DIR "/data/sounds", folder / "sounds",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ofstream(folder / "sounds" / "turn.wav") << "not a sound\n";
    fs::remove(folder / "sounds" / "drop.wav");

    FreeSoundEffects();
    GameDataDirectory = folder.string() + "/";
    testing::internal::CaptureStdout();
    LoadSoundEffects();
    const std::string output = testing::internal::GetCapturedStdout();
    const std::string sounds = folder.string() + "/sounds/";
    EXPECT_EQ(output, "Sound not loaded (not a playable WAV file): " + sounds + "turn.wav\n" +
                          "Sound not loaded (missing or unreadable): " + sounds + "drop.wav\n");
    EXPECT_EQ(EffectSounds[SoundTurn], 0);
    EXPECT_EQ(EffectSounds[SoundDrop], 0);
    for (int32_t effect = SoundLand; effect < SoundEffectCount; ++effect)
        EXPECT_NE(EffectSounds[effect], 0) << effect;
}

}  // namespace
}  // namespace rulestest
