// The mask walk (sprite/shadow_mask_walk.h), eight columns at a time with
// AVX2, and the depth summary's column (sprite/summary_column.h), eight pixels
// at a time. This file is compiled with -mavx2, and only where the build targets
// AVX2 (the top CMakeLists.txt); the shadows and the summary take these only
// while the AVX2 build is in use, which it is only on processors that have it.
#include <immintrin.h>

#include "sprite/shadow_mask_walk.h"
#include "sprite/summary_column.h"

namespace {

struct Avx2Lanes {
    using Vector = __m256i;
    static constexpr int Width = Avx2MaskWalkWidth;

    static Vector Zero() { return _mm256_setzero_si256(); }
    static Vector Set1(int32_t x) { return _mm256_set1_epi32(x); }
    static Vector Load(const uint32_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    static void Store(uint32_t* p, Vector v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    }
    static Vector And(Vector a, Vector b) { return _mm256_and_si256(a, b); }
    static Vector Or(Vector a, Vector b) { return _mm256_or_si256(a, b); }
    static Vector AndNot(Vector a, Vector b) { return _mm256_andnot_si256(a, b); }
    static Vector Equal(Vector a, Vector b) { return _mm256_cmpeq_epi32(a, b); }
    static Vector Greater(Vector a, Vector b) { return _mm256_cmpgt_epi32(a, b); }
    static Vector Sub16(Vector a, Vector b) { return _mm256_sub_epi16(a, b); }
    static Vector SubSat16(Vector a, Vector b) { return _mm256_subs_epu16(a, b); }
    static Vector Fill16(int16_t x) { return _mm256_set1_epi16(x); }
    static Vector Min16(Vector a, Vector b) { return _mm256_min_epi16(a, b); }
    static Vector Max16(Vector a, Vector b) { return _mm256_max_epi16(a, b); }
    static __m128i FourLeast(Vector v) {
        return _mm_min_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    }
    static __m128i FourMost(Vector v) {
        return _mm_max_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    }
    static Vector Halve(Vector v) {
        return _mm256_and_si256(_mm256_srli_epi32(v, 1), _mm256_set1_epi32(0x007F7F7F));
    }
    static Vector Height(Vector v) { return _mm256_srai_epi32(v, 16); }
    static Vector Select(Vector mask, Vector a, Vector b) { return _mm256_blendv_epi8(b, a, mask); }
    // A shift of 32 or more gives 0.
    static Vector Bit(Vector i) { return _mm256_sllv_epi32(_mm256_set1_epi32(1), i); }
    static bool None(Vector v) { return _mm256_testz_si256(v, v); }
    static uint32_t Signs(Vector v) { return uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(v))); }

    // Sixteen rows at a time in 16-bit lanes.
    static uint64_t SummaryRowBits(const SummaryRowFilter& filter, int64_t row, int64_t end) {
        const __m256i level = _mm256_set1_epi16(filter.level);
        const __m256i low = _mm256_set1_epi16(filter.lowDepth);
        const __m256i high = _mm256_set1_epi16(filter.highDepth);
        const auto load = [](const int16_t* rows, int64_t at) {
            return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows + at));
        };
        // A row may start a run unless it fails in every band: its highest
        // level is below the walks' level or its depths lie wholly outside
        // theirs.
        const auto may = [&](int64_t at) {
            __m256i fails = _mm256_set1_epi16(-1);
            for (int32_t band = 0; band < filter.bands; ++band) {
                const __m256i bandFails = _mm256_or_si256(
                    _mm256_cmpgt_epi16(level, load(filter.highestLevel[band], at)),
                    _mm256_or_si256(_mm256_cmpgt_epi16(low, load(filter.mostDepth[band], at)),
                                    _mm256_cmpgt_epi16(load(filter.leastDepth[band], at), high)));
                fails = _mm256_and_si256(fails, bandFails);
            }
            return _mm256_xor_si256(fails, _mm256_set1_epi16(-1));
        };
        uint64_t bits = 0;
        for (int32_t k = 0; k < 64; k += 32) {
            // Two vectors of sixteen rows packed to bytes, in row order again
            // (packing works within 128-bit halves), one bit per row.
            const __m256i packed = _mm256_packs_epi16(may(row + k), may(row + k + 16));
            const __m256i ordered = _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0));
            bits |= uint64_t(uint32_t(_mm256_movemask_epi8(ordered))) << k;
        }
        if (end - row < 64) bits &= (uint64_t(1) << (end - row)) - 1;
        return bits;
    }
};

constexpr MaskWalker Avx2Walker = {WalkMasksOf<Avx2Lanes>, Avx2MaskWalkWidth};
// The row scans are SSE2's (ActiveShadowScans).
constexpr ShadowScans Avx2Scans = {nullptr, nullptr, SummariseColumnOf<Avx2Lanes>, &Avx2Walker};

}  // namespace

const ShadowScans& Avx2ShadowScans() {
    return Avx2Scans;
}
