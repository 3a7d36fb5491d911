// Golden frames: scripted scenes run by the shot tool (the real game on the
// headless backend) and compared pixel for pixel with the pictures under
// tests/golden/. On a mismatch the new frame and a difference image are left
// in the build folder under golden/; with ISOBLOCKS_UPDATE_GOLDEN=1 in the
// environment the new frames replace the committed ones (look at them first).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/image.h"
#include "png/png.h"
#include "png/png_write.h"

namespace fs = std::filesystem;

namespace {

const fs::path ShotTool = ISOBLOCKS_BINARY_DIR "/isoblocks-shot";
const fs::path GoldenFolder = ISOBLOCKS_SOURCE_DIR "/tests/golden";
const fs::path OutputFolder = ISOBLOCKS_BINARY_DIR "/golden";

struct Scene {
    const char* name;
    const char* arguments;           // seed, frame length, frames, keys
    std::vector<std::string> board;  // 21 rows (b = 0..20) of 21 cells (a = 0..20), or none
    std::vector<std::string> keys;   // lines of a key script file, or none
};

// Settled cells around the first block's place (seed 3: cells (9, 10),
// (10, 10) and (11, 8) to (11, 12)), some under it and some beside it, so
// its shadow falls on settled blocks and on the floor.
const std::vector<std::string> PatchBoard = {
    ".....................", ".....................", ".....................",
    ".....................", ".....................", ".....................",
    ".....................", ".....................", "........5...4........",
    ".............2.......", ".......2..4.3........", "...........25........",
    "........13.1.4.......", "..........5..........", ".....................",
    ".....................", ".....................", ".....................",
    ".....................", ".....................", ".....................",
};

// A full line along a at b = 4 in mixed colours, beside a few loose cells.
const std::vector<std::string> LineBoard = {
    ".....................", ".....................", "...3.................",
    "..12.................", "123451234512345123451", "..4..................",
    ".....................", ".....................", ".....................",
    ".....................", ".....................", ".....................",
    ".....................", ".....................", ".................2...",
    "................23...", ".....................", ".....................",
    ".....................", ".....................", ".....................",
};

// Two crossing full lines of one colour: 41 cells at 200 points lift the
// player past "Name5" and "Name4".
const std::vector<std::string> CrossBoard = [] {
    std::vector<std::string> rows(21, std::string(21, '.'));
    for (int i = 0; i < 21; ++i) {
        rows[10][size_t(i)] = '2';
        rows[size_t(i)][15] = '2';
    }
    rows[3][3] = '4';
    rows[17][6] = '1';
    return rows;
}();

// Every cell settled but the diagonal, so no line is full and the first
// block comes down on occupied cells.
const std::vector<std::string> FullBoard = [] {
    std::vector<std::string> rows(21, std::string(21, '.'));
    for (int b = 0; b < 21; ++b)
        for (int a = 0; a < 21; ++a)
            if (a != b) rows[size_t(b)][size_t(a)] = char('1' + (a * 3 + b) % 5);
    return rows;
}();

const Scene Scenes[] = {
    {"start", "--seed 1 --frame-ms 20 --frames 1", {}, {}},
    {"control", "--seed 3 --frame-ms 100 --frames 112", PatchBoard, {}},
    {"line_clear", "--seed 5 --frame-ms 100 --frames 5", LineBoard, {}},
    // Turns the block once, then moves it up and left while the table climbs.
    {"table_entered",
     "--seed 7 --frame-ms 100 --frames 30 --key 3:alt:down --key 4:alt:up",
     CrossBoard,
     {"# frame key state", "10 up down", "12 up up  # two frames: a move needs 0.1 s held", "",
      "14 left down", "16 left up"}},
    {"game_over", "--seed 9 --frame-ms 250 --frames 120", FullBoard, {}},
};

void PrintTo(const Scene& scene, std::ostream* out) {
    *out << scene.name;
}

bool RunCommand(const std::string& command) {
    const int status = std::system(command.c_str());
    return status == 0;
}

class GoldenFrame : public testing::TestWithParam<Scene> {};

TEST_P(GoldenFrame, MatchesCommittedPicture) {
    const Scene& scene = GetParam();
    ASSERT_TRUE(fs::exists(ShotTool)) << ShotTool << " is missing: build the isoblocks-shot target";
    fs::create_directories(OutputFolder);
    const fs::path frame = OutputFolder / (std::string(scene.name) + ".png");
    const fs::path diff = OutputFolder / (std::string(scene.name) + "-diff.png");
    fs::remove(frame);
    fs::remove(diff);

    std::string command = ShotTool.string() + " " + scene.arguments + " --out " + frame.string();
    if (!scene.board.empty()) {
        const fs::path board = OutputFolder / (std::string(scene.name) + "-board.txt");
        std::ofstream file(board);
        for (const std::string& row : scene.board) file << row << '\n';
        file.close();
        command += " --board " + board.string();
    }
    if (!scene.keys.empty()) {
        const fs::path keys = OutputFolder / (std::string(scene.name) + "-keys.txt");
        std::ofstream file(keys);
        for (const std::string& line : scene.keys) file << line << '\n';
        file.close();
        command += " --keys " + keys.string();
    }
    ASSERT_TRUE(
        RunCommand(command + " > " + (OutputFolder / (std::string(scene.name) + ".log")).string()))
        << "the tool failed: " << command;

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

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenFrame, testing::ValuesIn(Scenes),
                         [](const testing::TestParamInfo<Scene>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
