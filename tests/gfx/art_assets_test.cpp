// The shipped art under data/: every sprite, frame and image the game asks for
// loads with the project's own PNG decoder and sprite registry, in the layout
// the game relies on, and the depth settings put shadows and outlines where the
// scene needs them when drawn with the real engine.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/board.h"
#include "gfx/image.h"
#include "gfx/platform.h"
#include "gfx/text.h"
#include "png/png.h"
#include "sprite/depth.h"
#include "sprite/engine.h"
#include "sprite/registry.h"
#include "support/headless_screen.h"

namespace {

const std::string DataDir = std::string(ISOBLOCKS_SOURCE_DIR) + "/data/";

struct ImageDeleter {
    void operator()(ImageBuffer* image) const { DestroyImage(image); }
};
using OwnedImage = std::unique_ptr<ImageBuffer, ImageDeleter>;

uint32_t At(const ImageBuffer* image, int x, int y) {
    return ImageRow32(image, y)[x];
}

// Board cells of the ring and their frames of "border", in the game's order.
struct Needed {
    const char* sprite;
    int frame;
};
const Needed NeededFrames[] = {
    {"bottom", 0},  {"block", 0},   {"block", 1},    {"block", 2},   {"block", 3},
    {"block", 4},   {"border", 50}, {"border", 26},  {"border", 2},  {"border", 28},
    {"border", 54}, {"border", 78}, {"border", 102}, {"border", 76}, {"glow", 0},
    {"glow2", 0},   {"glow2", 1},   {"glow2", 2},    {"glow2", 3},
};

// Loads the sprites once per process; later calls reuse the registry.
bool SpritesLoaded() {
    static const int32_t count = [] {
        EnsureScreenOpen();
        return LoadSprites(DataDir + "sprites/");
    }();
    return count >= 5;
}

SpriteFrame Frame(const char* sprite, int number) {
    SpriteFrame frame{};
    GetSpriteFrame(&frame, sprite, number);
    return frame;
}

class ArtAssets : public ::testing::Test {
protected:
    void SetUp() override { EnsureScreenOpen(); }
};

TEST_F(ArtAssets, EveryFrameTheGameNeedsIsRegistered) {
    ASSERT_TRUE(SpritesLoaded());
    for (const Needed& need : NeededFrames) {
        const SpriteFrame frame = Frame(need.sprite, need.frame);
        ASSERT_NE(frame.image, nullptr) << need.sprite << " " << need.frame;
        ASSERT_NE(frame.depthImage, nullptr) << need.sprite << " " << need.frame;
        EXPECT_EQ(frame.depthImage->width, frame.image->width);
        EXPECT_EQ(frame.depthImage->height, frame.image->height);
    }
    // The falling blocks cast shadows; each block shows its colour code's colour.
    for (int code = 1; code <= 5; ++code) {
        const SpriteFrame block = Frame("block", code - 1);
        ASSERT_NE(block.shadowImage, nullptr) << code;
        bool hasColour = false;
        for (uint32_t y = 0; y < block.image->height; ++y)
            for (uint32_t x = 0; x < block.image->width; ++x)
                hasColour |= At(block.image, int(x), int(y)) == CellColours[code];
        EXPECT_TRUE(hasColour) << "block " << code << " shows its cell colour";
    }
    // The halo reaches beyond the cell it surrounds.
    const SpriteFrame cell = Frame("block", 0);
    const SpriteFrame glow = Frame("glow", 0);
    EXPECT_GT(glow.image->width, cell.image->width);
    EXPECT_GT(glow.image->height, cell.image->height);
    // The other cells of the 5 x 5 border sheet are empty.
    const std::set<int> ring = {50, 26, 2, 28, 54, 78, 102, 76};
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 5; ++col) {
            const int number = row * 25 + col;
            EXPECT_EQ(Frame("border", number).image != nullptr, ring.count(number) == 1) << number;
        }
    }
}

TEST_F(ArtAssets, ImagesDecodeWithTheirLayouts) {
    OwnedImage background(LoadPngImage(DataDir + "sprites/background.png"));
    ASSERT_NE(background, nullptr);
    EXPECT_GE(background->width, 640u);
    EXPECT_GE(background->height, 480u);
    // Mask where the board shows through (the board's centre), art elsewhere.
    EXPECT_EQ(At(background.get(), 300, 326) & 0xFFFFFF, MaskColour);
    EXPECT_NE(At(background.get(), 5, 5) & 0xFFFFFF, MaskColour);

    OwnedImage font(LoadPngImage(DataDir + "fonts/chemrea_15.png"));
    ASSERT_NE(font, nullptr);
    const uint8_t* header = ImagePixels(font.get());
    EXPECT_EQ(header[0], 0);
    EXPECT_EQ(header[1], 32);
    EXPECT_EQ(header[2], 126);
    uint32_t widths = 0;
    for (int code = 32; code <= 126; ++code) widths += header[3 + code - 32];
    EXPECT_LE(widths, font->pitch / 4);
    EXPECT_GE(font->height, 14u);
    EXPECT_LE(font->height, 18u);

    // Each panel takes its caption at (20, 1) on opaque ground: the text
    // changes pixels there and leaves no mask pixel under it.
    for (const char* name : {"nextblock.png", "highscore.png", "highscore2.png"}) {
        OwnedImage panel(LoadPngImage(DataDir + "sprites/" + name));
        ASSERT_NE(panel, nullptr) << name;
        std::vector<uint32_t> before(ImageRow32(panel.get(), 0),
                                     ImageRow32(panel.get(), 0) + panel->pitch / 4 * 16);
        ASSERT_EQ(DrawText(panel.get(), 20, 1, "HighScore", font.get()), 0) << name;
        int changed = 0;
        for (int y = 1; y < 16; ++y) {
            for (int x = 20; x < 100; ++x) {
                EXPECT_NE(At(panel.get(), x, y) & 0xFFFFFF, MaskColour)
                    << name << " " << x << "," << y;
                changed += At(panel.get(), x, y) != before[size_t(y) * panel->pitch / 4 + x];
            }
        }
        EXPECT_GT(changed, 100) << name;
    }
}

// The board's floor and ring stamped as at start-up, then one falling block
// drawn and its shadow cast at several heights: the shadow darkens exactly the
// block's floor tile, less what the block itself covers.
TEST_F(ArtAssets, AFallingBlocksShadowFallsOnItsFloorTile) {
    ASSERT_TRUE(SpritesLoaded());
    const SpriteFrame floor = Frame("bottom", 0);
    const SpriteFrame block = Frame("block", 2);
    ASSERT_NE(floor.image, nullptr);
    ASSERT_NE(block.shadowImage, nullptr);

    auto project = [](int a, int h, int b) {
        return std::array<int, 3>{12 * (a + b) + 60, 6 * (b - a) + h + 320, 6 * (b - a) + 336};
    };
    auto cellPixels = [](const ImageBuffer* image, int x0, int y0) {
        std::set<int> out;
        for (uint32_t y = 0; y < image->height; ++y)
            for (uint32_t x = 0; x < image->width; ++x)
                if (At(image, int(x), int(y)) != OpaqueMask)
                    out.insert((y0 + int(y)) * 640 + x0 + int(x));
        return out;
    };

    LockScreen();
    for (int h : {-250, -40, -6, 3}) {
        std::fill(ScreenPixels(), ScreenPixels() + 640 * 480, 0xFF808080u);
        FillDepthRamp(5);
        ResetHeightHalf(nullptr);
        for (int b = 0; b <= 20; ++b) {
            for (int a = 20; a >= 0; --a) {
                const auto p = project(a, 6, b);
                StampSprite(p[0], p[1], floor.image, floor.depthImage, p[2], 6);
            }
        }
        const auto settled = project(8, 6, 9);
        std::set<int> expected = cellPixels(floor.image, settled[0], settled[1]);
        const auto air = project(8, h, 9);
        DrawSprite(air[0], air[1], block.image, block.depthImage, air[2], h);
        for (int k : cellPixels(block.image, air[0], air[1])) expected.erase(k);
        const std::vector<uint32_t> before(ScreenPixels(), ScreenPixels() + 640 * 480);
        CastShadow(air[0], air[1], air[2], h + 1, block.shadowImage);
        std::set<int> darkened;
        for (int k = 0; k < 640 * 480; ++k)
            if (ScreenPixels()[k] != before[size_t(k)]) darkened.insert(k);
        EXPECT_EQ(darkened, expected) << "height " << h;
    }
    UnlockScreen(1, 0);
}

}  // namespace
