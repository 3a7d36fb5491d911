// The blends of gfx/blend_kernels.h, every build this program has and this
// processor runs, held to the one-pixel builds.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/blend_kernels.h"
#include "gfx/image.h"
#include "support/vector_builds.h"

namespace {

// A fixed pseudo-random sequence.
uint32_t Next(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state ^ (state >> 15);
}

uint32_t WithAlpha(uint32_t colour, uint32_t alpha) {
    return (colour & 0x00FFFFFFu) | alpha << 24;
}

constexpr int Guard = 3;                      // target pixels left and right of each row
constexpr uint32_t GuardPixel = 0x5A5A5A5Au;  // must survive every blend

// Rows of `count` pixels: row k < count shows pixel k alone, so a block or
// tail passed over as transparent while one of its pixels is not shows; then
// a transparent row, a row of random alphas with many 0, and an opaque row.
// Past `count` the source rows hold visible pixels that must not be drawn.
TEST(BlendRowsTest, EveryBuildMatchesThePerPixelBlendAndStaysInsideItsRows) {
    const uint32_t alphas[] = {0, 1, 127, 128, 254, 255};
    for (int count = 1; count <= 19; ++count) {
        const int rows = count + 3;
        const int sourceStride = count + 5;                  // pixels per source row
        const int targetStride = Guard + count + Guard + 1;  // pixels per target row
        uint32_t state = uint32_t(count);
        std::vector<uint32_t> source(size_t(rows) * sourceStride);
        for (int row = 0; row < rows; ++row) {
            for (int i = 0; i < sourceStride; ++i) {
                uint32_t alpha = 0;
                if (i >= count) {
                    alpha = 255;
                } else if (row < count) {
                    alpha = i == row ? alphas[1 + row % 5] : 0;
                } else if (row == count + 1) {
                    alpha = Next(state) % 2 ? alphas[Next(state) % 6] : 0;
                } else if (row == count + 2) {
                    alpha = 255;
                }
                source[size_t(row) * sourceStride + i] = WithAlpha(Next(state), alpha);
            }
        }
        std::vector<uint32_t> target(size_t(rows) * targetStride, GuardPixel);
        for (int row = 0; row < rows; ++row) {
            for (int i = 0; i < count; ++i)
                target[size_t(row) * targetStride + Guard + i] = Next(state);
        }
        std::vector<uint32_t> expected = target;
        for (int row = 0; row < rows; ++row) {
            for (int i = 0; i < count; ++i) {
                ScalarBlendPixels()(&expected[size_t(row) * targetStride + Guard + i],
                                    &source[size_t(row) * sourceStride + i], 1);
            }
        }
        EachVectorBuild each;
        for (const VectorBuild build : each.Builds()) {
            SelectVectorBuild(build);
            std::vector<uint32_t> blended = target;
            ActiveBlendRows()(blended.data() + Guard, targetStride * 4, source.data(),
                              sourceStride * 4, count, rows);
            for (size_t k = 0; k < blended.size(); ++k) {
                ASSERT_EQ(blended[k], expected[k])
                    << VectorBuildName(build) << ", " << count << " pixels a row: row "
                    << k / targetStride << " target column " << int(k % targetStride) - Guard;
            }
        }
    }
}

}  // namespace
