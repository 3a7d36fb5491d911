// Row loops of the sprite draws, eight pixels at a time with AVX2. This file
// is compiled with -mavx2, and only where the build targets AVX2 (the top
// CMakeLists.txt); sprite/depth_draw.cpp chooses these loops only on
// processors that have AVX2.
#include <immintrin.h>

#include "sprite/draw_kernels.h"

namespace {

// a where the sign bit of mask's 32-bit lane is set, else b.
inline __m256i Select(__m256i mask, __m256i a, __m256i b) {
    return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(b), _mm256_castsi256_ps(a),
                                                _mm256_castsi256_ps(mask)));
}

template <DrawMode M>
[[gnu::always_inline]] inline void Avx2Row(const uint32_t* frame, const uint32_t* depthImage,
                                           uint32_t* buffer, uint32_t* screen, int32_t n,
                                           DrawValues v) {
    const __m256i key = _mm256_set1_epi32(int32_t(TransparentPixel));
    const __m256i highHalves = _mm256_set1_epi32(int32_t(0xFFFF0000u));
    // level - h == (level + 1) + ~h, so one xor and one add make the candidate.
    const __m256i addend =
        _mm256_set1_epi32(int32_t((uint32_t(uint16_t(v.level + 1)) << 16) | v.depth));
    const auto eight = [&](int32_t i) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(frame + i));
        const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(depthImage + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(buffer + i));
        const __m256i o = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(screen + i));
        const __m256i c = _mm256_add_epi16(_mm256_xor_si256(m, highHalves), addend);
        // Only the sign bit of each 32-bit lane of skip counts (blendv_ps reads
        // nothing else): set for the key pixel, and where the stored depth is
        // greater (signed), the depth lane's compare result shifted up to it.
        __m256i skip = _mm256_cmpeq_epi32(s, key);
        if constexpr (M != DrawMode::Stamp) {
            skip = _mm256_or_si256(skip, _mm256_slli_epi32(_mm256_cmpgt_epi16(b, c), 16));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(screen + i), Select(skip, o, s));
        if constexpr (M == DrawMode::Draw) {
            // Depth from c (even 16-bit lanes), the signed minimum level above it.
            const __m256i merged = _mm256_blend_epi16(_mm256_min_epi16(c, b), c, 0x55);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(buffer + i), Select(skip, b, merged));
        } else if constexpr (M == DrawMode::Stamp) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(buffer + i), Select(skip, b, c));
        }
    };
    VectorPixels<M, 8>(frame, depthImage, buffer, screen, n, v, eight);
}

template <DrawMode M>
void Avx2Walk(const SpriteWalk& walk, DrawValues v) {
    ForEachRow(walk, [v](const uint32_t* f, const uint32_t* m, uint32_t* b, uint32_t* s,
                         int32_t n) { Avx2Row<M>(f, m, b, s, n, v); });
}

}  // namespace

const DrawKernels& Avx2DrawKernels() {
    static const DrawKernels kernels{Avx2Walk<DrawMode::Draw>, Avx2Walk<DrawMode::Overlay>,
                                     Avx2Walk<DrawMode::Stamp>};
    return kernels;
}
