// Asset loading: the composed background from the game's own art, and the
// clear end of start-up when the art or a piece of it is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "png/png.h"
#include "png/png_write.h"
#include "screen_fixture.h"

using namespace screentest;
namespace fs = std::filesystem;

namespace {

const std::string SourceData = ISOBLOCKS_SOURCE_DIR "/data/";

// A private copy of the game's data folder that a case may break.
class DataCopy {
public:
    explicit DataCopy(const std::string& name)
        : root(fs::temp_directory_path() /
               ("isoblocks-assets-" + name + "-" + std::to_string(getpid()))) {
        fs::remove_all(root);
        fs::copy(SourceData, root, fs::copy_options::recursive);
    }
    ~DataCopy() { fs::remove_all(root); }
    std::string Folder() const { return root.string() + "/"; }
    fs::path root;
};

TEST(Assets, ComposedBackgroundFromTheGameArt) {
    EnsureScreen();
    GameDataDirectory = SourceData;
    LoadGameSprites();
    ComposeBackground();

    EXPECT_EQ(Board[0], 100);
    EXPECT_EQ(Board[22], 106);
    EXPECT_EQ(Board[506], 102);
    EXPECT_EQ(Board[528], 104);
    EXPECT_EQ(BoardCell(7, -1), 101);
    EXPECT_EQ(BoardCell(21, 7), 103);
    EXPECT_EQ(BoardCell(7, 21), 105);
    EXPECT_EQ(BoardCell(-1, 7), 107);
    for (int a = 0; a <= 20; ++a)
        for (int b = 0; b <= 20; ++b) ASSERT_EQ(BoardCell(a, b), 0);

    // The saved depth is the prepared buffer; far from the board it is the
    // ramp 5 + row with the height level HeightBias.
    ASSERT_NE(DepthBackground, nullptr);
    for (int y = 0; y < ScreenHeight; ++y)
        ASSERT_EQ(0, std::memcmp(ImageRow32(DepthBackground, y), ImageRow32(DepthBuffer, y),
                                 ScreenWidth * 4));
    EXPECT_EQ(ImageRow32(DepthBackground, 0)[0], 5u | uint32_t(HeightBias) << 16);
    EXPECT_EQ(ImageRow32(DepthBackground, 479)[639], 484u | uint32_t(HeightBias) << 16);
    // Under the centre of the floor lies the depth of a stamped tile, not the ramp.
    EXPECT_NE(ImageRow32(DepthBackground, 332)[300] >> 16, uint32_t(HeightBias));

    // The composed picture is what the screen showed after composing.
    ASSERT_NE(BackgroundImage, nullptr);
    EXPECT_EQ(BackgroundImage->width, 640u);
    EXPECT_EQ(BackgroundImage->height, 480u);
    for (int y = 0; y < ScreenHeight; ++y)
        ASSERT_EQ(0, std::memcmp(ImageRow32(BackgroundImage, y), ScreenPixels() + y * ScreenWidth,
                                 ScreenWidth * 4));

    // The captions are drawn into the panels.
    ImageBuffer* plainPanel = LoadPngImage(SourceData + "sprites/nextblock.png");
    ASSERT_NE(plainPanel, nullptr);
    ASSERT_EQ(plainPanel->width, NextBlockPanel->width);
    bool captioned = false;
    for (uint32_t y = 0; y < plainPanel->height && !captioned; ++y)
        captioned = std::memcmp(ImageRow32(plainPanel, int(y)), ImageRow32(NextBlockPanel, int(y)),
                                plainPanel->width * 4) != 0;
    EXPECT_TRUE(captioned);
    DestroyImage(plainPanel);

    // Background art smaller than the screen covers only its own corner and
    // never makes the capture write outside the composed picture.
    DestroyImage(BackgroundImage);
    DestroyImage(DepthBackground);
    const fs::path small =
        fs::temp_directory_path() / ("isoblocks-small-art-" + std::to_string(getpid()));
    fs::create_directories(small / "sprites");
    const uint32_t red[4] = {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000};
    const std::vector<uint8_t> png = EncodePngRgb(red, 2, 2, 2);
    std::FILE* file = std::fopen((small / "sprites/background.png").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(png.data(), 1, png.size(), file);
    std::fclose(file);
    GameDataDirectory = small.string() + "/";
    ComposeBackground();
    fs::remove_all(small);
    EXPECT_EQ(Rgb(ImageRow32(BackgroundImage, 1)[1]), 0xFF0000u);
    EXPECT_EQ(BackgroundImage->width, 640u);
    EXPECT_EQ(Rgb(ImageRow32(BackgroundImage, 332)[300]), Rgb(ScreenAt(300, 332)));

    GameDataDirectory.clear();
    FreeGameArt();
    FreeSprites();
}

// The colour symbols swap the five cell frames for the marked ones and back,
// before or after loading; without the marked sprite the game says so once
// and plays with the plain frames.
TEST(Assets, ColourSymbolsSwapTheCellFrames) {
    EnsureScreen();
    GameDataDirectory = SourceData;
    ShowColourSymbols(true);
    LoadGameSprites();
    SpriteFrame marked, plain;
    GetSpriteFrame(&marked, "marked", 2);
    GetSpriteFrame(&plain, "block", 2);
    ASSERT_NE(marked.image, nullptr);
    EXPECT_EQ(TileSprites[3].image, marked.image);
    EXPECT_EQ(TileSprites[3].shadowImage, marked.shadowImage);
    ShowColourSymbols(false);
    EXPECT_EQ(TileSprites[3].image, plain.image);
    ShowColourSymbols(true);
    EXPECT_EQ(TileSprites[3].image, marked.image);
    FreeGameArt();
    FreeSprites();

    DataCopy data("unmarked");
    fs::remove(data.root / "sprites/marked.spr");
    GameDataDirectory = data.Folder();
    testing::internal::CaptureStdout();
    LoadGameSprites();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Missing sprite frames: marked"), std::string::npos) << printed;
    GetSpriteFrame(&plain, "block", 2);
    EXPECT_EQ(TileSprites[3].image, plain.image);
    ShowColourSymbols(false);
    GameDataDirectory.clear();
    FreeGameArt();
    FreeSprites();
}

// Start-up with broken art ends with one line naming the fault and exit code 0.
TEST(AssetsDeathTest, MissingArtEndsStartUpWithAClearLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> breakData;
        const char* message;
    } cases[] = {
        {"no data folder", [](const fs::path& root) { fs::remove_all(root); },
         "\nError loading sprites!\nNo usable sprites in .*/sprites/\n"},
        {"empty sprite folder",
         [](const fs::path& root) {
             fs::remove_all(root / "sprites");
             fs::create_directory(root / "sprites");
         },
         "\nError loading sprites!\nNo usable sprites in .*/sprites/\n"},
        {"no glow sprite",
         [](const fs::path& root) {
             for (const auto& entry : fs::directory_iterator(root / "sprites"))
                 if (entry.path().extension() == ".spr" &&
                     entry.path().stem().string().rfind("glow", 0) == 0 &&
                     entry.path().stem() != "glow2")
                     fs::remove(entry.path());
         },
         "Missing sprite frame: glow frame 0: no glow.spr in .*/sprites/\n"},
        {"glow sheet of one empty cell",
         [](const fs::path& root) {
             std::ofstream(root / "sprites/glow.spr") << "sheet\nglow\nw\n0\nh\n0\n";
         },
         "Missing sprite frame: glow frame 0: not in what .*/sprites/glow.spr describes\n"},
        {"no font", [](const fs::path& root) { fs::remove(root / "fonts/chemrea_15.png"); },
         "chemrea_15.png"},
        {"no ranked score panel",
         [](const fs::path& root) { fs::remove(root / "sprites/highscore2.png"); },
         "highscore2.png"},
        {"no background", [](const fs::path& root) { fs::remove(root / "sprites/background.png"); },
         "background.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataCopy data(std::string(c.name).substr(0, 8) == "no data " ? "gone" : "broken");
        c.breakData(data.root);
        EXPECT_EXIT(
            {
                dup2(2, 1);  // the line goes to standard output; death tests read standard error
                EnsureScreen();
                AddExitHandler(FreeSprites);  // as the game does
                GameDataDirectory = data.Folder();
                LoadGameSprites();
                ComposeBackground();
            },
            testing::ExitedWithCode(0), c.message);
    }
}

}  // namespace
