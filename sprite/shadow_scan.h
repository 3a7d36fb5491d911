// sprite/shadow_scan.h — the row test of the shared shadow walk (internal to
// sprite/; sprite/shadow.cpp).
//
// The build chooses one of two definitions of RunStartColumns: four pixels at
// a time with SSE2 on x86-64 processors (sprite/shadow_scan_sse2.cpp), one at
// a time elsewhere (sprite/shadow_scan_plain.cpp). Both give the same bits.
#pragma once

#include <cstdint>

#include "sprite/depth_surface.h"

// The columns, as bits, among the n depth pixels (n at most 64) that could
// start a darkened run: those holding a depth some shadow row looks for
// (stored - depth16, 16-bit, below h) at a height level of at least level.
// h is at least 1.
uint64_t RunStartColumns(const uint32_t* buffer, int32_t n, uint16_t depth16, int32_t h,
                         int16_t level);

namespace {

// The same test for pixels k..n-1, one at a time, added to columns.
inline uint64_t RunStartColumnsFrom(uint64_t columns, int32_t k, const uint32_t* buffer, int32_t n,
                                    uint16_t depth16, int32_t h, int16_t level) {
    for (; k < n; ++k) {
        if (uint16_t(uint16_t(buffer[k]) - depth16) < h && HeightHalf(buffer[k]) >= level)
            columns |= uint64_t(1) << k;
    }
    return columns;
}

}  // namespace
