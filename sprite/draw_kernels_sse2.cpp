// Row loops of the sprite draws, four pixels at a time with SSE2. Built where
// the build targets SSE2 (every x86-64 processor has it, and the browser
// build is compiled for it; the top CMakeLists.txt); elsewhere
// sprite/draw_kernels_plain.cpp stands in.
#include <emmintrin.h>

#include "sprite/draw_kernels.h"

namespace {

// --- four pixels (SSE2) --------------------------------------------------------

inline __m128i Load(const uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store(uint32_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
// Where mask is set, a; elsewhere b.
inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

template <DrawMode M>
[[gnu::always_inline]] inline void Sse2Row(const uint32_t* frame, const uint32_t* depthImage,
                                           uint32_t* buffer, uint32_t* screen, int32_t n,
                                           DrawValues v) {
    const __m128i key = _mm_set1_epi32(int32_t(TransparentPixel));
    const __m128i lowHalves = _mm_set1_epi32(0x0000FFFF);
    const __m128i highHalves = _mm_set1_epi32(int32_t(0xFFFF0000u));
    // level - h == (level + 1) + ~h: one xor and one add give both halves of
    // the candidate, depth + m.depth below and level - m.height above.
    const __m128i addend =
        _mm_set1_epi32(int32_t((uint32_t(uint16_t(v.level + 1)) << 16) | v.depth));
    const auto four = [&](int32_t i) {
        const __m128i s = Load(frame + i);
        const __m128i c = _mm_add_epi16(_mm_xor_si128(Load(depthImage + i), highHalves), addend);
        const __m128i b = Load(buffer + i);
        __m128i skip = _mm_cmpeq_epi32(s, key);
        if constexpr (M != DrawMode::Stamp) {
            // Fails where the stored depth is greater (signed), widened to 32 bits.
            const __m128i greater = _mm_cmpgt_epi16(b, c);
            skip = _mm_or_si128(skip, _mm_srai_epi32(_mm_slli_epi32(greater, 16), 16));
        }
        Store(screen + i, Select(skip, Load(screen + i), s));
        if constexpr (M == DrawMode::Draw) {
            const __m128i lower = _mm_min_epi16(c, b);
            Store(buffer + i, Select(skip, b, Select(lowHalves, c, lower)));
        } else if constexpr (M == DrawMode::Stamp) {
            Store(buffer + i, Select(skip, b, c));
        }
    };
    VectorPixels<M, 4>(frame, depthImage, buffer, screen, n, v, four);
}

template <DrawMode M>
void Sse2Walk(const SpriteWalk& walk, DrawValues v) {
    ForEachRow(walk, [v](const uint32_t* f, const uint32_t* m, uint32_t* b, uint32_t* s,
                         int32_t n) { Sse2Row<M>(f, m, b, s, n, v); });
}

}  // namespace

const DrawKernels& Sse2DrawKernels() {
    static const DrawKernels kernels{Sse2Walk<DrawMode::Draw>, Sse2Walk<DrawMode::Overlay>,
                                     Sse2Walk<DrawMode::Stamp>};
    return kernels;
}
