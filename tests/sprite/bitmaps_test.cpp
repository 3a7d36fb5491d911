// Depth bitmaps and shadow sheets: index-to-map conversion, cell cutting, the
// one-file caches, unreadable files, and the maps as a sprite load uses them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "sprite/bitmaps.h"
#include "sprite/depth.h"
#include "sprite/registry.h"
#include "sprite_test_support.h"

namespace {

class BitmapTest : public SpriteDirectoryTest {
protected:
    // An 8-bit bitmap whose index at (x, y) is value(x, y).
    void Bitmap(const char* name, int w, int h, const std::function<uint8_t(int, int)>& value) {
        std::vector<uint8_t> indices(size_t(w) * h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) indices[size_t(y) * w + x] = value(x, y);
        }
        WriteBmp8(dir.path() / (std::string(name) + ".bmp"), w, h, indices);
    }

    // A registered sprite with the given cell size, for the sheet readers.
    int32_t Sprite(int32_t w, int32_t h) {
        SpriteSet& sprite = SpriteRegistry.emplace_back();
        sprite.frameWidth = w;
        sprite.frameHeight = h;
        return int32_t(SpriteRegistry.size()) - 1;
    }
};

uint8_t Pattern(int x, int y) {
    return uint8_t((x * 7 + y * 3) % 256);
}

TEST_F(BitmapTest, IndicesBecomeValuesAnd255TheMarker) {
    Bitmap("map", 3, 2, [](int x, int y) {
        return uint8_t(y == 0 ? (x == 0 ? 255 : x == 1 ? 254 : 0) : 9);
    });
    OwnedImage map(LoadDepthBitmap("map"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->bytesPerPixel, 2u);
    EXPECT_EQ(map->width, 3u);
    EXPECT_EQ(map->height, 2u);
    EXPECT_EQ(At16(map.get(), 0, 0), 0xF81F);
    EXPECT_EQ(At16(map.get(), 1, 0), 254);
    EXPECT_EQ(At16(map.get(), 2, 0), 0);
    EXPECT_EQ(At16(map.get(), 2, 1), 9);
}

TEST_F(BitmapTest, CachedFileIsReadOnceAndAlternatingFilesAgain) {
    Bitmap("a", 4, 4, Pattern);
    Bitmap("b", 2, 2, [](int, int) { return uint8_t(1); });
    OwnedImage first(LoadDepthBitmap("a"));
    std::filesystem::remove(dir.path() / "a.bmp");
    OwnedImage second(LoadDepthBitmap("a"));  // from the cache: the file is gone
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At16(second.get(), x, y), Pattern(x, y));
    }
    OwnedImage other(LoadDepthBitmap("b"));
    ASSERT_NE(other, nullptr);
    OwnedImage again(LoadDepthBitmap("a"));  // A, B, A reads A again: now missing
    EXPECT_EQ(again, nullptr);
}

TEST_F(BitmapTest, CutsTheFramesCell) {
    Bitmap("sheet", 100, 40, Pattern);
    const int32_t sprite = Sprite(32, 16);
    OwnedImage cell(CutDepthBitmap("sheet", sprite, 26));  // row 1, column 1: (33, 17)-(64, 32)
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->width, 32u);
    EXPECT_EQ(cell->height, 16u);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            const uint8_t v = Pattern(33 + x, 17 + y);
            ASSERT_EQ(At16(cell.get(), x, y), v == 255 ? 0xF81F : v) << x << "," << y;
        }
    }
    // Cells reaching past the sheet, and frames outside 0..624, give nothing.
    EXPECT_EQ(CutDepthBitmap("sheet", sprite, 3), nullptr);   // x 99..130
    EXPECT_EQ(CutDepthBitmap("sheet", sprite, 50), nullptr);  // y 34..49
    EXPECT_EQ(CutDepthBitmap("sheet", sprite, 625), nullptr);
    EXPECT_EQ(CutDepthBitmap("sheet", sprite, -1), nullptr);
}

TEST_F(BitmapTest, ShadowSheetKeepsTheFirstSpritesCellSize) {
    std::vector<uint32_t> pixels(20 * 20);
    for (int i = 0; i < 400; ++i) pixels[i] = 0x80000000u | uint32_t(i);
    WritePng(dir.path() / "shade.png", 20, 20, pixels);
    const int32_t big = Sprite(8, 8), small = Sprite(4, 4);
    OwnedImage first(CutShadowImage("shade", big, 1));
    OwnedImage second(CutShadowImage("shade", small, 1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->width, 8u);
    EXPECT_EQ(second->height, 8u);
    EXPECT_EQ(At32(second.get(), 0, 0), 0x80000000u | 9u);              // pixel (9, 0), alpha kept
    EXPECT_EQ(At32(second.get(), 7, 7), 0x80000000u | (7 * 20 + 16u));  // pixel (16, 7)
    EXPECT_EQ(CutShadowImage("shade", small, 2), nullptr);              // x 18..25: past the edge
}

TEST_F(BitmapTest, ThroughTheSpriteLoader) {
    // Two sprites of different frame sizes share one shadow sheet; the first
    // (by name) sets its cell size. alpha's depth halves come from a bitmap
    // larger than its frames, beta's heights from a smaller one.
    std::vector<uint32_t> sheet(17 * 8, 0xFF223344);
    WritePng(dir.path() / "pic.png", 17, 8, sheet);
    std::vector<uint32_t> shade(17 * 8, 0xFF000000);
    WritePng(dir.path() / "shade.png", 17, 8, shade);
    Bitmap("big", 40, 40, [](int, int) { return uint8_t(77); });
    Bitmap("small", 2, 3, [](int x, int) { return uint8_t(x == 0 ? 255 : 5); });
    WriteText(dir.path() / "alpha.spr",
              "\npic\n\n8\n\n8\n\n0\n\nNONE\n\nSINGLEIMAGE\nbig\n\nIMAGESHEET\nshade\n");
    WriteText(dir.path() / "beta.spr",
              "\npic\n\n4\n\n4\n\n0\n\nSINGLEIMAGE\nsmall\n\nNONE\n\nIMAGESHEET\nshade\n");
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(LoadSprites(dir.prefix()), 2);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    SpriteFrame alpha{}, beta{};
    GetSpriteFrame(&alpha, "alpha", 1);
    GetSpriteFrame(&beta, "beta", 0);
    ASSERT_NE(alpha.depthImage, nullptr);
    ASSERT_NE(beta.depthImage, nullptr);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) ASSERT_EQ(At32(alpha.depthImage, x, y), DepthPixel(-1, 77));
    }
    // beta: heights 0xF81F / 5 in the bitmap's 2 x 3 corner, the rest as filled;
    // its depth keyword NONE leaves the depth half at 0x00FF everywhere.
    EXPECT_EQ(At32(beta.depthImage, 0, 0), DepthPixel(0xF81F, 0xFF));
    EXPECT_EQ(At32(beta.depthImage, 1, 2), DepthPixel(5, 0xFF));
    EXPECT_EQ(At32(beta.depthImage, 2, 0), DepthPixel(0xFFFF, 0xFF));
    EXPECT_EQ(At32(beta.depthImage, 1, 3), DepthPixel(0xFFFF, 0xFF));

    ASSERT_NE(alpha.shadowImage, nullptr);
    ASSERT_NE(beta.shadowImage, nullptr);
    EXPECT_EQ(beta.shadowImage->width, 8u);  // alpha's cell size
    EXPECT_EQ(beta.shadowImage->height, 8u);
    EXPECT_EQ(SpriteRegistry[1].shadowWidth, 8);
}

// Files that cannot be read: a short one, text, a header claiming more than
// the file holds, a PNG that is none, and names that are not there.
static void WriteUnreadableFiles(const std::filesystem::path& folder) {
    WriteText(folder / "short.bmp", "BM");
    WriteText(folder / "text.bmp", std::string(2000, 'x'));
    // A header that claims a bitmap of 60000 x 60000 in a file of 1100 bytes.
    std::string huge(1100, '\0');
    huge[0] = 'B', huge[1] = 'M', huge[10] = char(0x36), huge[11] = char(0x04), huge[14] = 40;
    huge[18] = char(0x60), huge[19] = char(0xEA), huge[22] = char(0x60), huge[23] = char(0xEA),
    huge[28] = 8;
    WriteText(folder / "huge.bmp", huge);
    WriteText(folder / "bad.png", "not a png");
}

// Every reader over every file of WriteUnreadableFiles, and over names that
// are not there or reach outside the folder: null each time.
static void ReadUnreadableFiles(int32_t sprite) {
    for (const char* name : {"absent", "short", "text", "huge", "../up", "a/b", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(OwnedImage(LoadDepthBitmap(name)), nullptr);
        EXPECT_EQ(OwnedImage(CutDepthBitmap(name, sprite, 0)), nullptr);
        EXPECT_EQ(OwnedImage(CutShadowImage(name, sprite, 0)), nullptr);
    }
    EXPECT_EQ(OwnedImage(CutShadowImage("bad", sprite, 0)), nullptr);
    EXPECT_EQ(OwnedImage(CutDepthBitmap("short", 99, 0)), nullptr);  // no such sprite
}

TEST_F(BitmapTest, UnreadableFilesGiveNoMap) {
    WriteUnreadableFiles(dir.path());
    ReadUnreadableFiles(Sprite(4, 4));
}

// One line for each file named that cannot be read, with the reason, once
// however often it is asked for.
TEST_F(BitmapTest, UnreadableFilesAreNamedOnce) {
    WriteUnreadableFiles(dir.path());
    const int32_t sprite = Sprite(4, 4);
    ::testing::internal::CaptureStdout();
    ReadUnreadableFiles(sprite);
    ReadUnreadableFiles(sprite);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    const std::string bitmap = "Error: cannot read the depth bitmap " + dir.prefix();
    const std::string sheet = "Error: cannot read the shadow sheet " + dir.prefix();
    const std::string expected[] = {
        bitmap + "absent.bmp (No such file or directory)",
        sheet + "absent.png (unreadable)",
        bitmap + "short.bmp (no 1, 4 or 8-bit bitmap of a positive size in its header)",
        sheet + "short.png (unreadable)",
        bitmap + "text.bmp (no 1, 4 or 8-bit bitmap of a positive size in its header)",
        sheet + "text.png (unreadable)",
        bitmap + "huge.bmp (1100 bytes, shorter than its header says)",
        sheet + "huge.png (unreadable)",
        bitmap + "a/b.bmp (No such file or directory)",
        sheet + "a/b.png (unreadable)",
        sheet + "bad.png (too-short)",
    };
    std::string lines;
    for (const std::string& line : expected) lines += line + "\n";
    EXPECT_EQ(printed, lines);
}

TEST_F(BitmapTest, ReadBitmapHeaderLeavesWhatTheFileLacks) {
    WriteText(dir.path() / "three.bmp", "BM!");
    uint8_t buffer[BitmapHeaderBytes];
    std::fill(std::begin(buffer), std::end(buffer), uint8_t(0xAB));
    EXPECT_TRUE(ReadBitmapHeader(dir.prefix() + "three.bmp", buffer));
    EXPECT_EQ(buffer[0], 'B');
    EXPECT_EQ(buffer[2], '!');
    EXPECT_EQ(buffer[3], 0xAB);
    EXPECT_EQ(buffer[BitmapHeaderBytes - 1], 0xAB);
    EXPECT_TRUE(ReadBitmapHeader(dir.prefix() + "absent.bmp", buffer));
    EXPECT_EQ(buffer[0], 'B');
}

}  // namespace
