// Golden frames: the stored scenes (replay/replay.h: the real game on the
// headless backend, from the board files and key scripts under tests/golden/)
// compared pixel for pixel with the pictures beside them. Every scene runs in
// this one process, after whatever scenes ran before it. On a mismatch the new
// frame and a difference image are left in the build folder under golden/;
// with ISOBLOCKS_UPDATE_GOLDEN=1 in the environment the new frames replace the
// committed ones (look at them first).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/recording.h"
#include "gfx/image.h"
#include "gfx/platform/platform.h"
#include "png/png.h"
#include "png/png_write.h"
#include "replay/replay.h"
#include "support/image_pixels.h"
#include "support/picture_compare.h"

namespace fs = std::filesystem;

// Names a scene in test output; found by argument lookup, so beside ReplayScene.
void PrintTo(const ReplayScene& scene, std::ostream* out) {
    *out << scene.name;
}

namespace {

const fs::path GoldenFolder = ISOBLOCKS_SOURCE_DIR "/tests/golden";
const fs::path OutputFolder = ISOBLOCKS_BINARY_DIR "/golden";

// Replays the scene in this process; false, with the reason added to the
// test's failures, when its files cannot be read.
bool Replayed(const ReplayScene& scene) {
    Replay replay;
    std::string error;
    if (!LoadReplayScene(scene, GoldenFolder.string(), &replay, &error)) {
        ADD_FAILURE() << error;
        return false;
    }
    GameDataDirectory = ISOBLOCKS_BINARY_DIR "/data/";
    RunReplay(replay);
    return true;
}

// The replay's picture against the scene's golden frame, colours only: fails
// saying where they differ, or that the golden frame cannot be read. With a
// difference image (left empty when they are alike): matching pixels dimmed
// to a quarter, differing ones red.
testing::AssertionResult MatchesGolden(const ReplayScene& scene,
                                       std::vector<uint32_t>* difference = nullptr) {
    const fs::path golden = GoldenFolder / (std::string(scene.name) + ".png");
    ImageBuffer* expected = LoadPngImage(golden.string());
    if (!expected || expected->width != uint32_t(ScreenWidth) ||
        expected->height != uint32_t(ScreenHeight)) {
        DestroyImage(expected);
        return testing::AssertionFailure()
               << "no golden frame of " << ScreenWidth << " x " << ScreenHeight << " at " << golden;
    }
    const PictureDifference found =
        ComparePictures(ReplayPicture().data(), PixelsOf(expected).data(), ScreenWidth,
                        ScreenHeight, 0xFFFFFF, difference);
    DestroyImage(expected);
    if (found.count == 0) {
        if (difference) difference->clear();
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << DescribeDifference(found);
}

class GoldenFrame : public testing::TestWithParam<ReplayScene> {};

TEST_P(GoldenFrame, MatchesCommittedPicture) {
    const ReplayScene& scene = GetParam();
    fs::create_directories(OutputFolder);
    const fs::path frame = OutputFolder / (std::string(scene.name) + ".png");
    const fs::path diff = OutputFolder / (std::string(scene.name) + "-diff.png");
    fs::remove(frame);
    fs::remove(diff);
    ASSERT_TRUE(Replayed(scene));
    ASSERT_EQ(WriteReplayPicture(frame.string()), PictureWritten) << frame;

    const fs::path golden = GoldenFolder / (std::string(scene.name) + ".png");
    if (const char* update = std::getenv("ISOBLOCKS_UPDATE_GOLDEN");
        update && std::string(update) == "1") {
        fs::copy_file(frame, golden, fs::copy_options::overwrite_existing);
        GTEST_SKIP() << "golden frame " << golden << " replaced";
    }

    std::vector<uint32_t> difference;
    const testing::AssertionResult matches = MatchesGolden(scene, &difference);
    if (!difference.empty()) {
        const std::vector<uint8_t> png =
            EncodePngRgb(difference.data(), ScreenWidth, ScreenHeight, ScreenWidth);
        std::ofstream(diff, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    EXPECT_TRUE(matches) << "new frame " << frame << ", difference " << diff;
}

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenFrame, testing::ValuesIn(ReplayScenes),
                         [](const testing::TestParamInfo<ReplayScene>& info) {
                             return std::string(info.param.name);
                         });

// ctest runs each test above in a process of its own. Here every scene runs in
// one process, last first, so each follows scenes that left sparks, a game
// over with Esc held, a settled layer and a later clock behind them.
TEST(GoldenFrames, EverySceneMatchesAfterTheOthersInOneProcess) {
    for (int i = ReplaySceneCount - 1; i >= 0; --i) {
        const ReplayScene& scene = ReplayScenes[i];
        ASSERT_TRUE(Replayed(scene));
        EXPECT_TRUE(MatchesGolden(scene)) << scene.name << " after the scenes listed after it";
    }
    // And the one that ran first, again after all the others.
    ASSERT_TRUE(Replayed(ReplayScenes[ReplaySceneCount - 1]));
    EXPECT_TRUE(MatchesGolden(ReplayScenes[ReplaySceneCount - 1]))
        << ReplayScenes[ReplaySceneCount - 1].name << " run twice in one process";
}

// The window's golden frame (tests/e2e/symbols_test.sh plays the recording
// with --symbols and compares its window with this picture): the headless run
// of the same recording gives it too. A frame's length is the time since the
// frame before, so the window stands on the picture before the recording's
// last frame, of 4 s: the picture of the recording without that frame.
TEST(GoldenFrames, RecordedGameWithTheSymbolsMatchesTheWindowsPicture) {
    std::ifstream file(GoldenFolder / "symbols-recording.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string lastFrame = "\nf 4000000\nend\n";
    ASSERT_EQ(text.substr(text.size() - std::min(text.size(), lastFrame.size())), lastFrame);
    text.replace(text.size() - lastFrame.size(), lastFrame.size(), "\nend\n");
    Recording recording;
    std::string error;
    ASSERT_TRUE(ParseRecording(text, &recording, &error)) << error;
    GameDataDirectory = ISOBLOCKS_BINARY_DIR "/data/";
    const ReplayScene windowsPicture{"symbols-recording", 0, 0, 0};
    RunRecording(recording, true);
    EXPECT_TRUE(MatchesGolden(windowsPicture));
    RunRecording(recording, false);
    EXPECT_FALSE(MatchesGolden(windowsPicture)) << "without them, the symbols do not show";
}

TEST(ReplayPictureFile, WrittenOrNotWrittenWithItsStatus) {
    ASSERT_TRUE(Replayed(ReplayScenes[0]));
    fs::create_directories(OutputFolder);
    const fs::path written = OutputFolder / "written.png";
    EXPECT_EQ(WriteReplayPicture(written.string()), PictureWritten);
    ImageBuffer* image = LoadPngImage(written.string());
    EXPECT_NE(image, nullptr) << "the written file is a PNG";
    DestroyImage(image);
    const fs::path noFolder = OutputFolder / "no such folder" / "picture.png";
    EXPECT_EQ(WriteReplayPicture(noFolder.string()), PictureNotWritten);
}

}  // namespace
