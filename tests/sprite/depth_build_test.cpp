// Preparing depth data: the automatic builders, map copies into DepthImage
// halves, the DepthBuffer ramp and height reset, and recolouring.
#include <gtest/gtest.h>

#include <limits>

#include "sprite/depth.h"
#include "sprite/engine.h"
#include "sprite_test_support.h"

namespace {

using BuildTest = EngineTest;

TEST_F(BuildTest, AutoDepthAndHeightByRow) {
    OwnedImage frame = MakeImage32(3, 9, 0xFF112233);
    // Same colour as the pixel set next, but with alpha 0. The builders compare all 32 bits, so
    // only this one counts as a marker.
    At32(frame.get(), 1, 2) = 0x00FF00FF;  // the builders' marker pixel
    At32(frame.get(), 2, 2) = 0xFFFF00FF;  // the drawing key is no marker here
    struct Case {
        const char* name;
        bool depth;
        int offset;
        std::vector<int> rows;  // expected value of column 0 in rows 0..8
    };
    // Depth is the row minus the offset, held at 0: with offset 3, row 2 gives 0 and row 5 gives
    // 2. Offset -1 is a special case that gives 0 in every row, while -2 follows the rule again,
    // with row 0 at 2. Height has neither the floor nor the special case and wraps to 16 bits, so
    // row 0 with offset 3 is -3, stored as 0xFFFD.
    const Case cases[] = {
        {"depth offset 3", true, 3, {0, 0, 0, 0, 1, 2, 3, 4, 5}},
        {"depth offset -1", true, -1, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"depth offset 0", true, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"depth offset -2", true, -2, {2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"height offset 3", false, 3, {0xFFFD, 0xFFFE, 0xFFFF, 0, 1, 2, 3, 4, 5}},
        {"height offset -1", false, -1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The map starts with a value that no case expects, so a checked pixel the builder skipped
        // would show.
        OwnedImage map = MakeImage16(3, 9, 0x1234);
        if (c.depth) {
            BuildAutoDepth(frame.get(), map.get(), c.offset);
        } else {
            BuildAutoHeight(frame.get(), map.get(), c.offset);
        }
        for (int r = 0; r < 9; ++r) EXPECT_EQ(At16(map.get(), 0, r), c.rows[r]) << "row " << r;
        EXPECT_EQ(At16(map.get(), 1, 2), DepthMarker);
        EXPECT_EQ(At16(map.get(), 2, 2), c.rows[2]);
    }
}

TEST_F(BuildTest, MapCopiesTouchOnlyTheirHalfAndTheOverlap) {
    struct Case {
        const char* name;
        int mapW, mapH;
    };
    // The larger map must be clipped to the image, and the smaller one must leave the pixels
    // beyond its 10 x 10 corner as they were.
    const Case cases[] = {{"larger map", 30, 30}, {"smaller map", 10, 10}, {"same size", 21, 20}};
    for (const bool depthHalf : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (depthHalf ? " depth" : " height"));
            // 21 wide: the pitch holds 24 pixels, so a write into the row padding shows.
            OwnedImage depthImage = MakeImage32(21, 20, 0xAAAABBBB);
            for (int y = 0; y < 20; ++y) {
                for (int x = 21; x < 24; ++x) ImageRow32(depthImage.get(), y)[x] = 0x01020304;
            }
            OwnedImage map = MakeImage16(c.mapW, c.mapH, 0);
            for (int y = 0; y < c.mapH; ++y) {
                // The value is different for each position and at most 2929, so it fits 16 bits
                // and a shifted row or column cannot go unnoticed.
                for (int x = 0; x < c.mapW; ++x) At16(map.get(), x, y) = uint16_t(y * 100 + x);
            }
            if (depthHalf) {
                CopyIntoDepthHalf(map.get(), depthImage.get());
            } else {
                CopyIntoHeightHalf(map.get(), depthImage.get());
            }
            for (int y = 0; y < 20; ++y) {
                for (int x = 0; x < 24; ++x) {
                    const uint32_t got = ImageRow32(depthImage.get(), y)[x];
                    // Starts from the untouched pixel and replaces one half inside the overlap. At
                    // x 2, y 3 the map holds 302, or 0x012E, which gives 0xAAAA012E for depth and
                    // 0x012EBBBB for height.
                    uint32_t want = x < 21 ? 0xAAAABBBB : 0x01020304;
                    if (x < 21 && x < c.mapW && y < c.mapH) {
                        const uint32_t v = uint32_t(y * 100 + x);
                        want = depthHalf ? (0xAAAA0000 | v) : ((v << 16) | 0xBBBB);
                    }
                    ASSERT_EQ(got, want) << x << "," << y;
                }
            }
        }
    }
}

TEST_F(BuildTest, DepthRampResetAndRestore) {
    ClearScene(0xFF000000, DepthPixel(777, 0xFFFF));
    // Each row gets the start value plus its row number, so row 479 holds 5 + 479 = 484. The
    // height of 777 must survive.
    FillDepthRamp(5);
    EXPECT_EQ(DepthAt(0, 0), DepthPixel(777, 5));
    EXPECT_EQ(DepthAt(639, 0), DepthPixel(777, 5));
    EXPECT_EQ(DepthAt(3, 479), DepthPixel(777, 484));
    // A null image stands for DepthBuffer. Only the height half is reset; the ramp stays.
    ResetHeightHalf(nullptr);
    EXPECT_EQ(DepthAt(0, 0), DepthPixel(HeightBias, 5));
    EXPECT_EQ(DepthAt(639, 479), DepthPixel(HeightBias, 484));

    // A ramp past 16 bits stays in the depth half.
    FillDepthRamp(65530);
    // 65530 + 10 is 65540, which leaves 4 in 16 bits. A carry into the upper half would change the
    // height.
    EXPECT_EQ(DepthAt(0, 10), DepthPixel(HeightBias, 4));

    // Starts near the int32 limit wrap the same way.
    FillDepthRamp(std::numeric_limits<int32_t>::max());
    // The start is 0x7FFFFFFF, whose low half is 0xFFFF. Row 1 steps to 0x80000000 with a low half
    // of 0, and row 479 reaches 478.
    EXPECT_EQ(DepthAt(0, 0), DepthPixel(HeightBias, 0xFFFF));
    EXPECT_EQ(DepthAt(0, 1), DepthPixel(HeightBias, 0));
    EXPECT_EQ(DepthAt(0, 479), DepthPixel(HeightBias, 478));
    FillDepthRamp(65530);

    // The saved copy the game restores every frame.
    OwnedImage saved = MakeImage32(640, 480, 0);
    // The target comes first: this call saves DepthBuffer, and the one after the clearing brings
    // it back. Row 200 then holds 65730 - 65536 = 194 as its depth.
    CopyImageOnto(saved.get(), DepthBuffer);
    ClearScene(0xFF000000, 0);
    CopyImageOnto(DepthBuffer, saved.get());
    EXPECT_EQ(DepthAt(5, 200), DepthPixel(HeightBias, 65530 + 200));

    // On an image: every pixel of the pitch, padding included.
    OwnedImage image = MakeImage32(3, 2, DepthPixel(-1, 42));
    ResetHeightHalf(image.get());
    for (int y = 0; y < 2; ++y) {
        // The image is 3 pixels wide but its rows hold 4, so x 3 is the padding.
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(ImageRow32(image.get(), y)[x], DepthPixel(HeightBias, 42));
    }
}

TEST_F(BuildTest, RecolourKeepsOnlyTheKey) {
    OwnedImage image = MakeImage32(3, 1, 0xFF102030);
    // Here the opaque colour is the key and the one with alpha 0 an ordinary pixel, the reverse of
    // the automatic builders.
    At32(image.get(), 0, 0) = 0xFFFF00FF;
    At32(image.get(), 1, 0) = 0x00FF00FF;
    OwnedImage target = MakeImage32(3, 1, 0xFF999999);
    RecolourImage(0xFF0000FF, image.get(), target.get());
    // Where the source has the key, the target keeps its own pixel; the key is not copied over.
    EXPECT_EQ(At32(target.get(), 0, 0), 0xFF999999u);
    EXPECT_EQ(At32(target.get(), 1, 0), 0xFF0000FFu);
    EXPECT_EQ(At32(target.get(), 2, 0), 0xFF0000FFu);
    EXPECT_EQ(At32(image.get(), 2, 0), 0xFF102030u);  // the source is untouched

    // Without a target the image is recoloured in place, and its key pixels stay.
    RecolourImage(0xFF00FF00, image.get(), nullptr);
    EXPECT_EQ(At32(image.get(), 0, 0), 0xFFFF00FFu);
    EXPECT_EQ(At32(image.get(), 1, 0), 0xFF00FF00u);
    EXPECT_EQ(At32(image.get(), 2, 0), 0xFF00FF00u);

    // A target of another layout is refused rather than overrun.
    OwnedImage small = MakeImage32(1, 1, 0xFF999999);
    RecolourImage(0xFF0000FF, image.get(), small.get());
    EXPECT_EQ(At32(small.get(), 0, 0), 0xFF999999u);
}

}  // namespace
