// gfx/blend_avx2.cpp — the eight-pixel row blend (gfx/blend_kernels.h) with AVX2.
// This file is compiled with -mavx2, and only where the build targets AVX2
// (the top CMakeLists.txt); gfx/blend.cpp picks it only on processors that
// have AVX2. The results equal the one-pixel rule of gfx/blend_pixel.h,
// which the tests hold them to.
//
// A glyph row is mostly 4 to 10 pixels, so the last count % 8 pixels of each
// row are blended as one more block of eight, with masked loads and stores:
// lanes past the row are neither read nor written.
#include <immintrin.h>

#include "gfx/blend_kernels.h"

namespace {

// Lane masks: TailLanes + 8 - n sets lanes 0..n - 1 and clears the rest.
alignas(32) constexpr int32_t TailLanes[16] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                               0,  0,  0,  0,  0,  0,  0,  0};

// Eight source pixels s blended onto eight target pixels d, each channel in a
// 16-bit lane as in gfx/blend_sse2.cpp: the high half of ((S - D) << 7) * (A << 1)
// is floor((S - D) * A / 256), and both factors fit a signed 16-bit lane.
// Unpacking, shuffling and packing all stay within each 128-bit half, so the
// pixels come back in their order.
inline __m256i BlendEight(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaByte = _mm256_set1_epi32(int32_t(0xFF000000u));
    // A << 1 of each pixel in the low 16 bits of its 32-bit lane, then spread
    // over the four channel lanes of pixels 0, 1 (low) and 2, 3 (high) of each half.
    const __m256i twiceAlpha = _mm256_srli_epi32(_mm256_and_si256(s, alphaByte), 23);
    const __m256i spreadLow = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5,  //
                                               0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5);
    const __m256i spreadHigh =
        _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13,  //
                         8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
    const auto blendHalf = [](__m256i s16, __m256i d16, __m256i alpha) {
        const __m256i step =
            _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(s16, d16), 7), alpha);
        return _mm256_add_epi16(d16, step);
    };
    const __m256i low = blendHalf(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero),
                                  _mm256_shuffle_epi8(twiceAlpha, spreadLow));
    const __m256i high = blendHalf(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero),
                                   _mm256_shuffle_epi8(twiceAlpha, spreadHigh));
    // The target keeps its own alpha byte.
    return _mm256_blendv_epi8(_mm256_packus_epi16(low, high), d, alphaByte);
}

// Whether all eight pixels have alpha 0: the blend would leave their targets as they are.
inline bool AllTransparent(__m256i s) {
    return _mm256_testz_si256(s, _mm256_set1_epi32(int32_t(0xFF000000u)));
}

// Eight pixels at d and s, or with Masked only those of the set lanes.
template <bool Masked>
inline void BlendBlock(int* d, const int* s, __m256i lanes) {
    const __m256i eight = Masked ? _mm256_maskload_epi32(s, lanes)
                                 : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    if (AllTransparent(eight)) return;
    const __m256i target = Masked ? _mm256_maskload_epi32(d, lanes)
                                  : _mm256_loadu_si256(reinterpret_cast<__m256i*>(d));
    if constexpr (Masked) {
        _mm256_maskstore_epi32(d, lanes, BlendEight(eight, target));
    } else {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), BlendEight(eight, target));
    }
}

// Walks the rows, handing each row's target and source to row(d, s).
template <typename Row>
inline void ForEachRow(uint32_t* dest, size_t destPitch, const uint32_t* source, size_t sourcePitch,
                       int rows, Row row) {
    auto* into = reinterpret_cast<uint8_t*>(dest);
    const auto* from = reinterpret_cast<const uint8_t*>(source);
    for (int r = 0; r < rows; ++r, into += destPitch, from += sourcePitch) {
        row(reinterpret_cast<int*>(into), reinterpret_cast<const int*>(from));
    }
}

void Avx2Rows(uint32_t* dest, size_t destPitch, const uint32_t* source, size_t sourcePitch,
              int count, int rows) {
    const int whole = count & ~7;
    const __m256i tail =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(TailLanes + 8 - (count & 7)));
    // Rows of at most eight pixels, most glyphs, take one block each.
    if (count == 8) {
        ForEachRow(dest, destPitch, source, sourcePitch, rows,
                   [tail](int* d, const int* s) { BlendBlock<false>(d, s, tail); });
    } else if (count < 8) {
        ForEachRow(dest, destPitch, source, sourcePitch, rows,
                   [tail](int* d, const int* s) { BlendBlock<true>(d, s, tail); });
    } else {
        ForEachRow(dest, destPitch, source, sourcePitch, rows, [=](int* d, const int* s) {
            for (int i = 0; i < whole; i += 8) BlendBlock<false>(d + i, s + i, tail);
            if (whole < count) BlendBlock<true>(d + whole, s + whole, tail);
        });
    }
}

}  // namespace

BlendRowsKernel Avx2BlendRows() {
    return Avx2Rows;
}
