// Golden frames: the stored scenes (replay/replay.h: the real game on the
// headless backend, from the board files and key scripts under tests/golden/)
// compared pixel for pixel with the pictures beside them. Each scene runs in a
// fresh child process, since the game's state starts zeroed once per process. On a
// mismatch the new frame and a difference image are left in the build folder
// under golden/; with ISOBLOCKS_UPDATE_GOLDEN=1 in the environment the new
// frames replace the committed ones (look at them first).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/assets.h"
#include "gfx/image.h"
#include "png/png.h"
#include "png/png_write.h"
#include "replay/replay.h"

namespace fs = std::filesystem;

// Names a scene in test output; found by argument lookup, so beside ReplayScene.
void PrintTo(const ReplayScene& scene, std::ostream* out) {
    *out << scene.name;
}

namespace {

const fs::path GoldenFolder = ISOBLOCKS_SOURCE_DIR "/tests/golden";
const fs::path OutputFolder = ISOBLOCKS_BINARY_DIR "/golden";

// Replays the scene and writes its picture; ends the (child) process, with
// status 0 once the picture is written.
[[noreturn]] void ReplayToFile(const ReplayScene& scene, const fs::path& frame) {
    Replay replay;
    std::string error;
    if (!LoadReplayScene(scene, GoldenFolder.string(), &replay, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::_Exit(2);
    }
    GameDataDirectory = ISOBLOCKS_BINARY_DIR "/data/";
    RunReplay(replay);
    std::_Exit(WriteReplayPicture(frame.string()) == 0 ? 0 : 3);
}

class GoldenFrame : public testing::TestWithParam<ReplayScene> {};

TEST_P(GoldenFrame, MatchesCommittedPicture) {
    const ReplayScene& scene = GetParam();
    fs::create_directories(OutputFolder);
    const fs::path frame = OutputFolder / (std::string(scene.name) + ".png");
    const fs::path diff = OutputFolder / (std::string(scene.name) + "-diff.png");
    fs::remove(frame);
    fs::remove(diff);
    // "threadsafe" runs the child as a fresh process of this test alone, so the
    // game starts zeroed whatever tests ran before in this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_EXIT(ReplayToFile(scene, frame), testing::ExitedWithCode(0), "")
        << "the replay of " << scene.name << " failed";

    const fs::path golden = GoldenFolder / (std::string(scene.name) + ".png");
    if (const char* update = std::getenv("ISOBLOCKS_UPDATE_GOLDEN");
        update && std::string(update) == "1") {
        fs::copy_file(frame, golden, fs::copy_options::overwrite_existing);
        GTEST_SKIP() << "golden frame " << golden << " replaced";
    }

    ImageBuffer* expected = LoadPngImage(golden.string());
    ImageBuffer* actual = LoadPngImage(frame.string());
    ASSERT_NE(expected, nullptr) << "no golden frame " << golden;
    ASSERT_NE(actual, nullptr);
    ASSERT_EQ(actual->width, expected->width);
    ASSERT_EQ(actual->height, expected->height);

    // Difference image: matching pixels dimmed to a quarter, differing ones red.
    const int width = int(actual->width), height = int(actual->height);
    std::vector<uint32_t> difference(size_t(width) * size_t(height));
    long mismatches = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t want = ImageRow32(expected, y)[x] & 0xFFFFFF,
                           got = ImageRow32(actual, y)[x] & 0xFFFFFF;
            const bool same = want == got;
            mismatches += same ? 0 : 1;
            difference[size_t(y) * size_t(width) + size_t(x)] =
                same ? (got >> 2) & 0x3F3F3F : 0xFF0000;
        }
    }
    DestroyImage(expected);
    DestroyImage(actual);
    if (mismatches > 0) {
        const std::vector<uint8_t> png = EncodePngRgb(difference.data(), width, height, width);
        std::ofstream(diff, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    EXPECT_EQ(mismatches, 0) << "differing pixels; new frame " << frame << ", difference " << diff;
}

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenFrame, testing::ValuesIn(ReplayScenes),
                         [](const testing::TestParamInfo<ReplayScene>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
