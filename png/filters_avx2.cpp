// png/filters_avx2.cpp — the vector filter loops built for AVX2 processors,
// with the loops that walk two Average or two Paeth rows together. This file
// alone is compiled with -mavx2 (the top CMakeLists.txt); png/kernels.cpp
// uses it only on a processor that has AVX2. AVX2 adds three-operand
// encodings, a one-step select, byte shuffles and 256-bit steps.
#include <immintrin.h>

#include "png/filter_average.h"
#include "png/filter_paeth.h"
#include "png/filter_sub.h"
#include "png/filter_up.h"
#include "png/kernels.h"

namespace {

struct Avx2 : Lanes128 {
    using Lanes128::Add;
    using Lanes128::AddBytes;
    using Lanes128::Greater;
    using Lanes128::Half;
    using Lanes128::Max;
    using Lanes128::Min;
    using Lanes128::Sub;
    using Lanes128::Times128;

    static constexpr bool SpreadCarry = true;
    static constexpr size_t LanePixels = 4;  // per 256-bit step, one 16-bit lane per byte

    // The pixel at bytes [At, At + 3) of v in each of the first four pixels.
    template <int At>
    static __m128i SpreadThreeBytes(__m128i v) {
        return _mm_shuffle_epi8(v, _mm_setr_epi8(At, At + 1, At + 2, At, At + 1, At + 2, At, At + 1,
                                                 At + 2, At, At + 1, At + 2, -1, -1, -1, -1));
    }

    // a where the mask is set, else b.
    static __m128i Pick(__m128i mask, __m128i a, __m128i b) { return _mm_blendv_epi8(b, a, mask); }
    static __m256i Pick(__m256i mask, __m256i a, __m256i b) {
        return _mm256_blendv_epi8(b, a, mask);
    }

    static __m256i Add(__m256i x, __m256i y) { return _mm256_add_epi16(x, y); }
    static __m256i Sub(__m256i x, __m256i y) { return _mm256_sub_epi16(x, y); }
    static __m256i Min(__m256i x, __m256i y) { return _mm256_min_epi16(x, y); }
    static __m256i Max(__m256i x, __m256i y) { return _mm256_max_epi16(x, y); }
    static __m256i Greater(__m256i x, __m256i y) { return _mm256_cmpgt_epi16(x, y); }
    static __m256i Half(__m256i x) { return _mm256_srai_epi16(x, 1); }
    static __m256i Times128(__m256i x) { return _mm256_slli_epi16(x, 7); }
    static __m256i AddBytes(__m256i x, __m256i y) { return _mm256_add_epi8(x, y); }

    template <uint32_t Unit>
    static __m256i LoadPixels(const uint8_t* p) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if constexpr (Unit == 3) {
            // Reads 4 bytes past the 4 pixels; each pixel gets a zero fourth byte.
            bytes = _mm_shuffle_epi8(
                bytes, _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1));
        }
        return _mm256_cvtepu8_epi16(bytes);
    }

    // Two pixels of each of two rows from `first` and `second`, as 16-bit
    // lanes in the order: the first row's pixel 0, the second row's pixel 0,
    // then pixel 1 of each. Reads 2 bytes past the pixels for unit 3.
    template <uint32_t Unit>
    static __m256i LoadPixelPairs(const uint8_t* first, const uint8_t* second) {
        const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(first));
        const __m128i both = _mm_castps_si128(
            _mm_loadh_pi(_mm_castsi128_ps(low), reinterpret_cast<const __m64*>(second)));
        const __m128i order =
            Unit == 4 ? _mm_setr_epi8(0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15)
                      : _mm_setr_epi8(0, 1, 2, -1, 8, 9, 10, -1, 3, 4, 5, -1, 11, 12, 13, -1);
        return _mm256_cvtepu8_epi16(_mm_shuffle_epi8(both, order));
    }

    static void StoreLanes(int16_t* p, __m256i v) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(p), v);
    }
};

constexpr VectorFilterTable Avx2Filters = {
    {
        {nullptr, nullptr, nullptr, nullptr},
        {UndoSubRunningSum<Avx2, 1>, nullptr, UndoSubRunningSum<Avx2, 3>,
         UndoSubRunningSum<Avx2, 4>},
        {nullptr, nullptr, nullptr, nullptr},
        {nullptr, nullptr, UndoAverageChunks<Avx2, 3>, UndoAverageChunks<Avx2, 4>},
        {UndoPaethUnit1<Avx2>, nullptr, UndoPaethChunks<Avx2, 3>, UndoPaethChunks<Avx2, 4>},
    },
    UndoUpVector,
    {{UndoAveragePair<Avx2, 3>, UndoAveragePair<Avx2, 4>},
     {UndoPaethPair<Avx2, 3>, UndoPaethPair<Avx2, 4>}},
};

}  // namespace

const VectorFilterTable& Avx2FilterTable() {
    return Avx2Filters;
}
