// sprite/summary_column.h — the depth summary's column (summariseColumn,
// sprite/shadow_scan.h), written once for the vector builds (internal to
// sprite/: sprite/shadow_scan_sse2.cpp and sprite/shadow_scan_avx2.cpp
// instantiate it).
//
// Each build supplies its vector of 32-bit lanes as a class Lanes (the one of
// the mask walk, sprite/shadow_mask_walk.h) with, besides Vector, Width and Load:
//   Fill16(x)                     every 16-bit lane x
//   Min16(a, b), Max16(a, b)      signed 16-bit minimum and maximum, lane by lane
//   FourLeast(v), FourMost(v)     the 16-bit minimum (maximum) of the vector's
//                                 pixels, lane by lane, as four pixels
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "sprite/shadow_scan.h"

// Internal linkage, so each build's instantiations stay its own (see
// sprite/draw_kernels.h).
namespace {

// Four pixels' 16-bit lanes folded into one pixel's, by signed minimum or
// maximum: halves move by 64 then 32 bits.
inline uint32_t LeastOfFour(__m128i v) {
    v = _mm_min_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_min_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return uint32_t(_mm_cvtsi128_si32(v));
}
inline uint32_t MostOfFour(__m128i v) {
    v = _mm_max_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_max_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return uint32_t(_mm_cvtsi128_si32(v));
}

// Width pixels at a time: the signed 16-bit minimum and maximum of each lane
// keep the depth halves in the even lanes and the height halves in the odd
// ones; the lanes are folded together at the end of each row, and the last
// pixels of a row taken one at a time.
template <typename Lanes>
void SummariseColumnOf(const SummaryColumn& column) {
    const uint32_t* pixels = column.pixels;
    for (int32_t i = 0; i < column.rows; ++i, pixels += column.stride) {
        typename Lanes::Vector least = Lanes::Fill16(INT16_MAX), most = Lanes::Fill16(INT16_MIN);
        int32_t k = 0;
        for (; k + Lanes::Width <= column.n; k += Lanes::Width) {
            const typename Lanes::Vector block = Lanes::Load(pixels + k);
            least = Lanes::Min16(least, block);
            most = Lanes::Max16(most, block);
        }
        const uint32_t lowest = LeastOfFour(Lanes::FourLeast(least));
        const uint32_t highest = MostOfFour(Lanes::FourMost(most));
        const PixelSpan span = {DepthHalf(lowest), DepthHalf(highest), HeightHalf(highest)};
        StoreSpan(column, i, SummarisePixelsFrom(pixels, k, column.n, span));
    }
}

}  // namespace
