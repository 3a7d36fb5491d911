// gfx/blend_sse2.cpp — BlendPixels four pixels at a time with SSE2, for
// builds that target it (every x86-64 processor, and the browser build; the
// top CMakeLists.txt); elsewhere gfx/blend_plain.cpp. The results equal the
// one-pixel rule of gfx/blend_pixel.h, which the tests hold them to.
#include <emmintrin.h>

#include "gfx/blend_pixel.h"
#include "gfx/image.h"

void BlendPixels(uint32_t* dest, const uint32_t* source, int count) {
    // Each channel in a 16-bit lane. The high half of ((S - D) << 7) * (A << 1)
    // is floor((S - D) * A / 256), the same as the one-pixel rule's arithmetic
    // shift, and both factors fit a signed 16-bit lane.
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaByte = _mm_set1_epi32(int32_t(0xFF000000u));
    const auto blendHalf = [](__m128i s, __m128i d) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        const __m128i step =
            _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(s, d), 7), _mm_slli_epi16(alpha, 1));
        return _mm_add_epi16(d, step);
    };
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
        const __m128i low = blendHalf(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i high = blendHalf(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        const __m128i blended = _mm_packus_epi16(low, high);
        const __m128i result =
            _mm_or_si128(_mm_andnot_si128(alphaByte, blended), _mm_and_si128(d, alphaByte));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), result);
    }
    BlendPixelsFrom(dest, source, i, count);
}
