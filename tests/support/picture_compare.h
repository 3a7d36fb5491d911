// Two pictures of the same size compared pixel for pixel, with a failure that
// says where they differ: how many pixels, the area that holds them and the
// first of them with both values. Comparing the vectors themselves would print
// hundreds of thousands of numbers, and a bare == says nothing.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gfx/pixel_area.h"
#include "gfx/platform/platform.h"

struct PictureDifference {
    long count = 0;                    // differing pixels
    PixelArea area = {0, 0, 0, 0};     // the columns and rows that hold them; empty when none does
    int32_t firstX = -1, firstY = -1;  // the first differing pixel in row order
    uint32_t got = 0, want = 0;        // its two values, masked
};

// Compares `got` with `want` (both width x height, row by row) under `mask`
// (0xFFFFFF leaves out alpha). With `difference`, also an image of the
// comparison: matching pixels dimmed to a quarter, differing ones red.
inline PictureDifference ComparePictures(const uint32_t* got, const uint32_t* want, int32_t width,
                                         int32_t height, uint32_t mask = 0xFFFFFFFFu,
                                         std::vector<uint32_t>* difference = nullptr) {
    PictureDifference found;
    if (difference) difference->assign(size_t(width) * size_t(height), 0);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const size_t at = size_t(y) * size_t(width) + size_t(x);
            const uint32_t a = got[at] & mask, b = want[at] & mask;
            if (difference) (*difference)[at] = a == b ? (a >> 2) & 0x3F3F3F : 0xFF0000;
            if (a == b) continue;
            if (found.count++ == 0) {
                found.area = {x, y, x + 1, y + 1};
                found.firstX = x;
                found.firstY = y;
                found.got = a;
                found.want = b;
            }
            found.area = {std::min(found.area.left, x), found.area.top,
                          std::max(found.area.right, x + 1), y + 1};
        }
    }
    return found;
}

// "N pixels differ in columns [l, r) of rows [t, b); first at (x, y): got G, want W".
inline std::string DescribeDifference(const PictureDifference& found) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "%ld pixels differ in columns [%d, %d) of rows [%d, %d); first at (%d, %d): "
                  "got 0x%08X, want 0x%08X",
                  found.count, found.area.left, found.area.right, found.area.top, found.area.bottom,
                  found.firstX, found.firstY, unsigned(found.got), unsigned(found.want));
    return text;
}

// For EXPECT_TRUE / ASSERT_TRUE: the two pictures (width pixels to a row, the
// screen's by default) are the same size and equal in every pixel.
inline testing::AssertionResult SamePicture(const std::vector<uint32_t>& got,
                                            const std::vector<uint32_t>& want,
                                            int32_t width = ScreenWidth) {
    if (got.size() != want.size() || width <= 0 || got.size() % size_t(width) != 0)
        return testing::AssertionFailure() << "pictures of " << got.size() << " and " << want.size()
                                           << " pixels, " << width << " to a row";
    const PictureDifference found =
        ComparePictures(got.data(), want.data(), width, int32_t(got.size() / size_t(width)));
    if (found.count == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << DescribeDifference(found);
}
