// png/filters_sse2.cpp — the vector filter loops built for SSE2: every x86-64
// processor, and the browser build (png/filter_lanes.h). Elsewhere
// png/kernels_plain.cpp stands in.
#include "png/filter_average.h"
#include "png/filter_paeth.h"
#include "png/filter_sub.h"
#include "png/filter_up.h"
#include "png/kernels.h"

namespace {

// What the loops need beyond the 16-bit lane operations: a select made of
// and, andnot and or; two pixels per wide step; no byte shuffle.
struct Sse2 : Lanes128 {
    static constexpr bool SpreadCarry = false;
    static constexpr size_t LanePixels = 2;

    // a where the mask is set, else b.
    static __m128i Pick(__m128i mask, __m128i a, __m128i b) {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    }

    template <uint32_t Unit>
    static __m128i LoadPixels(const uint8_t* p) {
        constexpr uint32_t Keep = PixelMask<Unit>;
        const __m128i words = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(LoadWord(p) & Keep)),
                                                 _mm_cvtsi32_si128(int(LoadWord(p + Unit) & Keep)));
        return _mm_unpacklo_epi8(words, _mm_setzero_si128());
    }

    static void StoreLanes(int16_t* p, __m128i v) {
        _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
    }
};

constexpr VectorFilterTable Sse2Filters = {
    {
        {nullptr, nullptr, nullptr, nullptr},
        {UndoSubRunningSum<Sse2, 1>, nullptr, UndoSubRunningSum<Sse2, 3>,
         UndoSubRunningSum<Sse2, 4>},
        {nullptr, nullptr, nullptr, nullptr},
        {nullptr, nullptr, UndoAverageChunks<Sse2, 3>, UndoAverageChunks<Sse2, 4>},
        {UndoPaethUnit1<Sse2>, nullptr, UndoPaethChunks<Sse2, 3>, UndoPaethChunks<Sse2, 4>},
    },
    UndoUpVector,
    {},  // walking two rows together pays only with AVX2
};

}  // namespace

const VectorFilterTable& Sse2FilterTable() {
    return Sse2Filters;
}
