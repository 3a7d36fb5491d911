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
#include "gfx/platform/platform.h"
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

// The registry holds its images for the whole run, as in the game; they are
// released when the tests end.
class FreeSpritesAtEnd : public ::testing::Environment {
public:
    void TearDown() override { FreeSprites(); }
};
[[maybe_unused]] ::testing::Environment* const SpriteReleaser =
    ::testing::AddGlobalTestEnvironment(new FreeSpritesAtEnd);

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

// Top-left x, y and depth of board cell (a, b) drawn at vertical offset h.
std::array<int, 3> Project(int a, int h, int b) {
    return {12 * (a + b) + 60, 6 * (b - a) + h + 320, 6 * (b - a) + 336};
}

// Screen indices of the non-transparent pixels of an image put at (x0, y0).
std::set<int> Covered(const ImageBuffer* image, int x0, int y0) {
    std::set<int> out;
    for (uint32_t y = 0; y < image->height; ++y)
        for (uint32_t x = 0; x < image->width; ++x)
            if (At(image, int(x), int(y)) != OpaqueMask)
                out.insert((y0 + int(y)) * ScreenWidth + x0 + int(x));
    return out;
}

std::set<int> ChangedSince(const std::vector<uint32_t>& before) {
    std::set<int> out;
    for (int k = 0; k < ScreenWidth * ScreenHeight; ++k)
        if (ScreenPixels()[k] != before[size_t(k)]) out.insert(k);
    return out;
}

// The engine with the screen lock held and the playfield's floor stamped back
// to front as at start-up, on a grey screen.
class ArtScene : public ArtAssets {
protected:
    void SetUp() override {
        ArtAssets::SetUp();
        ASSERT_TRUE(SpritesLoaded());
        floor = Frame("bottom", 0);
        ASSERT_NE(floor.image, nullptr);
        LockScreen();
        locked = true;
    }
    void TearDown() override {
        if (locked) UnlockScreenUnchanged();
    }
    void StampFloor() {
        std::fill(ScreenPixels(), ScreenPixels() + ScreenWidth * ScreenHeight, 0xFF808080u);
        FillDepthRamp(5);
        ResetHeightHalf(nullptr);
        for (int b = 0; b <= 20; ++b) {
            for (int a = 20; a >= 0; --a) {
                const auto p = Project(a, 6, b);
                StampSprite(p[0], p[1], floor.image, floor.depthImage, p[2], 6);
            }
        }
    }
    std::vector<uint32_t> Screen() const {
        return {ScreenPixels(), ScreenPixels() + ScreenWidth * ScreenHeight};
    }

    SpriteFrame floor{};
    bool locked = false;
};

// A falling block's shadow darkens exactly its floor tile, less what the block
// itself covers, at every height down to landing.
TEST_F(ArtScene, AFallingBlocksShadowFallsOnItsFloorTile) {
    const SpriteFrame block = Frame("block", 2);
    ASSERT_NE(block.shadowImage, nullptr);
    for (int h : {-250, -40, -6, 3}) {
        StampFloor();
        const auto settled = Project(8, 6, 9);
        std::set<int> expected = Covered(floor.image, settled[0], settled[1]);
        const auto air = Project(8, h, 9);
        DrawSprite(air[0], air[1], block.image, block.depthImage, air[2], h);
        for (int k : Covered(block.image, air[0], air[1])) expected.erase(k);
        const std::vector<uint32_t> before = Screen();
        CastShadow(air[0], air[1], air[2], h + 1, block.shadowImage);
        EXPECT_EQ(ChangedSince(before), expected) << "height " << h;
    }
}

// Over a settled block the shadow lies on that block (top and sides), not on
// the floor it hides.
TEST_F(ArtScene, AShadowOverASettledBlockFallsOnTheBlock) {
    const SpriteFrame block = Frame("block", 0);
    StampFloor();
    const auto settled = Project(8, 6, 9);
    DrawSprite(settled[0], settled[1], block.image, block.depthImage, settled[2], 6);
    const auto air = Project(8, -40, 9);
    DrawSprite(air[0], air[1], block.image, block.depthImage, air[2], -40);
    std::set<int> expected = Covered(block.image, settled[0], settled[1]);
    for (int k : Covered(block.image, air[0], air[1])) expected.erase(k);
    const std::vector<uint32_t> before = Screen();
    CastShadow(air[0], air[1], air[2], -39, block.shadowImage);
    EXPECT_EQ(ChangedSince(before), expected);
}

// The four outline edges, drawn as the game draws them (one pixel up and left
// of the cell's place at height 17, depth one less), show on the floor tile
// and only there, and together ring it.
TEST_F(ArtScene, OutlineEdgesLieOnTheFloorTile) {
    StampFloor();
    const auto settled = Project(8, 6, 9);
    const std::set<int> tile = Covered(floor.image, settled[0], settled[1]);
    const auto p = Project(8, 17, 9);
    std::set<int> all;
    for (int edge = 0; edge < 4; ++edge) {
        const SpriteFrame frame = Frame("glow2", edge);
        ASSERT_NE(frame.image, nullptr) << edge;
        const std::vector<uint32_t> before = Screen();
        DrawSprite(p[0] - 1, p[1] - 1, frame.image, frame.depthImage, p[2] - 1, 6);
        const std::set<int> drawn = ChangedSince(before);
        EXPECT_EQ(drawn, Covered(frame.image, p[0] - 1, p[1] - 1)) << "edge " << edge << " hidden";
        for (int k : drawn) EXPECT_EQ(tile.count(k), 1u) << "edge " << edge << " off its tile";
        all.insert(drawn.begin(), drawn.end());
    }
    for (int k : tile) {
        const bool rim = !tile.count(k - 1) || !tile.count(k + 1) || !tile.count(k - ScreenWidth) ||
                         !tile.count(k + ScreenWidth);
        if (rim) {
            EXPECT_EQ(all.count(k), 1u) << "gap in the outline at " << k;
        }
    }
}

// Settled blocks drawn in the game's order (b downwards, a upwards) cover each
// other as solid cubes: every pixel shows the cube nearest the viewer there.
TEST_F(ArtScene, NeighbouringBlocksCoverEachOtherByDepth) {
    StampFloor();
    struct Placed {
        int a, b;
        const ImageBuffer* image;
        std::array<int, 3> at;
    };
    std::vector<Placed> placed;
    for (int b = 11; b >= 9; --b) {
        for (int a = 8; a <= 10; ++a) {
            const SpriteFrame block = Frame("block", (a + b) % 5);
            const auto p = Project(a, 6, b);
            DrawSprite(p[0], p[1], block.image, block.depthImage, p[2], 6);
            placed.push_back({a, b, block.image, p});
        }
    }
    // In this projection a cell with larger b - a is nearer; cells of equal
    // b - a never overlap on screen.
    int checked = 0;
    for (int k = 0; k < ScreenWidth * ScreenHeight; ++k) {
        const Placed* nearest = nullptr;
        for (const Placed& cell : placed) {
            const int x = k % ScreenWidth - cell.at[0];
            const int y = k / ScreenWidth - cell.at[1];
            if (x < 0 || y < 0 || x >= int(cell.image->width) || y >= int(cell.image->height) ||
                At(cell.image, x, y) == OpaqueMask)
                continue;
            if (!nearest || cell.b - cell.a > nearest->b - nearest->a) nearest = &cell;
        }
        if (!nearest) continue;
        ++checked;
        EXPECT_EQ(ScreenPixels()[k], At(nearest->image, k % ScreenWidth - nearest->at[0],
                                        k / ScreenWidth - nearest->at[1]))
            << "pixel " << k % ScreenWidth << "," << k / ScreenWidth;
    }
    // The top faces alone (144 pixels each) tile without overlap.
    EXPECT_GT(checked, 9 * 144);
}

}  // namespace
