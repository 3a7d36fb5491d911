// gfx/blend_sse2.cpp — BlendPixels and the row blend four pixels at a time
// (gfx/blend_kernels.h) with SSE2, for builds that target it (every x86-64
// processor, and the browser build; the top CMakeLists.txt); elsewhere
// gfx/blend_plain.cpp. The results equal the one-pixel rule of
// gfx/blend_pixel.h, which the tests hold them to.
#include <emmintrin.h>

#include "gfx/blend_kernels.h"
#include "gfx/blend_pixel.h"

namespace {

// Four source pixels s blended onto four target pixels d. Each channel in a
// 16-bit lane: the high half of ((S - D) << 7) * (A << 1) is
// floor((S - D) * A / 256), the same as the one-pixel rule's arithmetic shift,
// and both factors fit a signed 16-bit lane.
inline __m128i BlendFour(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaByte = _mm_set1_epi32(int32_t(0xFF000000u));
    const auto blendHalf = [](__m128i s16, __m128i d16) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
        const __m128i step =
            _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(s16, d16), 7), _mm_slli_epi16(alpha, 1));
        return _mm_add_epi16(d16, step);
    };
    const __m128i low = blendHalf(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i high = blendHalf(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    const __m128i blended = _mm_packus_epi16(low, high);
    return _mm_or_si128(_mm_andnot_si128(alphaByte, blended), _mm_and_si128(d, alphaByte));
}

inline __m128i Load(const uint32_t* pixels) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
}

inline void Store(uint32_t* pixels, __m128i value) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), value);
}

// Whether all four pixels have alpha 0.
inline bool AllTransparent(__m128i s) {
    const __m128i alpha = _mm_and_si128(s, _mm_set1_epi32(int32_t(0xFF000000u)));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF;
}

void Sse2Rows(uint32_t* dest, size_t destPitch, const uint32_t* source, size_t sourcePitch,
              int count, int rows) {
    auto* into = reinterpret_cast<uint8_t*>(dest);
    const auto* from = reinterpret_cast<const uint8_t*>(source);
    for (int row = 0; row < rows; ++row, into += destPitch, from += sourcePitch) {
        uint32_t* d = reinterpret_cast<uint32_t*>(into);
        const uint32_t* s = reinterpret_cast<const uint32_t*>(from);
        int i = 0;
        for (; i + 4 <= count; i += 4) {
            const __m128i four = Load(s + i);
            if (!AllTransparent(four)) Store(d + i, BlendFour(four, Load(d + i)));
        }
        BlendVisiblePixelsFrom(d, s, i, count);
    }
}

void Sse2Pixels(uint32_t* dest, const uint32_t* source, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4) Store(dest + i, BlendFour(Load(source + i), Load(dest + i)));
    BlendPixelsFrom(dest, source, i, count);
}

}  // namespace

BlendRowsKernel Sse2BlendRows() {
    return Sse2Rows;
}

BlendPixelsKernel Sse2BlendPixels() {
    return Sse2Pixels;
}
