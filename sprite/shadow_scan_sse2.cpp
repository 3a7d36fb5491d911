// The row scans of the shared shadow walk, four pixels or eight summary rows
// at a time with SSE2, the depth summary's column four pixels at a time, and
// the mask walk (sprite/shadow_mask_walk.h) four columns at a time: built where the build targets
// SSE2 (every x86-64 processor, and the browser build; the top CMakeLists.txt).
#include <emmintrin.h>

#include <bit>

#include "sprite/shadow_mask_walk.h"
#include "sprite/shadow_scan.h"
#include "sprite/summary_column.h"

namespace {

int64_t Sse2NextRunStartRow(const RunStartScan& scan, int64_t row, int64_t end, uint64_t* columns) {
    // Four pixels at a time, in 16-bit lanes. Subtracting depth16 from the
    // depth (low) lane and 0x8000 from the height (high) lane turns the signed
    // height order into the unsigned one. Then saturating subtractions are
    // zero exactly where the depth difference is at most h - 1 (the high lane
    // minus 0xFFFF always is) and where the level is at most the height (0
    // minus the low lane always is): a pixel qualifies where both are zero.
    const __m128i base = _mm_set1_epi32(int32_t(0x80000000u | scan.depth16));
    const __m128i last = _mm_set1_epi32(int32_t(0xFFFF0000u | uint32_t(scan.h - 1)));
    const __m128i lowest = _mm_set1_epi32(int32_t(uint32_t(uint16_t(scan.level) ^ 0x8000u) << 16));
    const auto hits = [&](const uint32_t* pixels) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
        const __m128i t = _mm_sub_epi16(b, base);
        const __m128i fails = _mm_or_si128(_mm_subs_epu16(t, last), _mm_subs_epu16(lowest, t));
        return _mm_cmpeq_epi32(fails, _mm_setzero_si128());
    };
    const int32_t whole = scan.n & ~3;  // pixels taken four at a time
    for (; row < end; ++row) {
        const uint32_t* pixels = scan.column0 + row * scan.stride;
        // Most rows have no such pixel: one test for the whole row first.
        __m128i any = _mm_setzero_si128();
        for (int32_t k = 0; k < whole; k += 4) any = _mm_or_si128(any, hits(pixels + k));
        uint64_t bits = 0;
        if (_mm_movemask_epi8(any) != 0) {
            for (int32_t k = 0; k < whole; k += 4)
                bits |= uint64_t(_mm_movemask_ps(_mm_castsi128_ps(hits(pixels + k)))) << k;
        }
        *columns = RunStartColumnsFrom(scan, pixels, whole, bits);
        if (*columns != 0) return row;
    }
    return end;
}

// Summary rows at..at + 7 in 16-bit lanes, all ones where the row fails in
// every band of the filter: its highest level is below the walks' level or
// its depths lie wholly outside the walks' depths.
__m128i EightRowsFail(const SummaryRowFilter& filter, int64_t at) {
    const __m128i level = _mm_set1_epi16(filter.level);
    const __m128i low = _mm_set1_epi16(filter.lowDepth);
    const __m128i high = _mm_set1_epi16(filter.highDepth);
    const auto load = [at](const int16_t* rows) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + at));
    };
    __m128i fails = _mm_set1_epi16(-1);
    for (int32_t band = 0; band < filter.bands; ++band) {
        const __m128i bandFails =
            _mm_or_si128(_mm_cmplt_epi16(load(filter.highestLevel[band]), level),
                         _mm_or_si128(_mm_cmplt_epi16(load(filter.mostDepth[band]), low),
                                      _mm_cmpgt_epi16(load(filter.leastDepth[band]), high)));
        fails = _mm_and_si128(fails, bandFails);
    }
    return fails;
}

int64_t Sse2NextSummaryRow(const SummaryRowFilter& filter, int64_t row, int64_t end) {
    for (; row + 8 <= end; row += 8) {
        const uint32_t may = uint32_t(~_mm_movemask_epi8(EightRowsFail(filter, row))) & 0xFFFFu;
        if (may != 0) return row + std::countr_zero(may) / 2;
    }
    for (; row < end; ++row)
        if (SummaryRowMayStart(filter, row)) return row;
    return end;
}

struct Sse2Lanes {
    using Vector = __m128i;
    static constexpr int Width = Sse2MaskWalkWidth;

    static Vector Zero() { return _mm_setzero_si128(); }
    static Vector Set1(int32_t x) { return _mm_set1_epi32(x); }
    static Vector Load(const uint32_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    static void Store(uint32_t* p, Vector v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static Vector And(Vector a, Vector b) { return _mm_and_si128(a, b); }
    static Vector Or(Vector a, Vector b) { return _mm_or_si128(a, b); }
    static Vector AndNot(Vector a, Vector b) { return _mm_andnot_si128(a, b); }
    static Vector Equal(Vector a, Vector b) { return _mm_cmpeq_epi32(a, b); }
    static Vector Greater(Vector a, Vector b) { return _mm_cmpgt_epi32(a, b); }
    static Vector Sub16(Vector a, Vector b) { return _mm_sub_epi16(a, b); }
    static Vector SubSat16(Vector a, Vector b) { return _mm_subs_epu16(a, b); }
    static Vector Fill16(int16_t x) { return _mm_set1_epi16(x); }
    static Vector Min16(Vector a, Vector b) { return _mm_min_epi16(a, b); }
    static Vector Max16(Vector a, Vector b) { return _mm_max_epi16(a, b); }
    static __m128i FourLeast(Vector v) { return v; }
    static __m128i FourMost(Vector v) { return v; }
    static Vector Halve(Vector v) {
        return _mm_and_si128(_mm_srli_epi32(v, 1), _mm_set1_epi32(0x007F7F7F));
    }
    static Vector Height(Vector v) { return _mm_srai_epi32(v, 16); }
    static Vector Select(Vector mask, Vector a, Vector b) {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    }
    // SSE2 shifts every lane by one count, the low 64 bits of a vector, and
    // gives 0 for a count of 32 or more. So each lane's count (below 65536:
    // its upper 16 bits are 0) is moved down alone, to the lowest 16 bits with
    // zeros above, shifts a vector of ones, and the four results give one
    // lane each.
    static Vector Bit(Vector i) {
        const __m128i one = _mm_set1_epi32(1);
        const __m128i upper = _mm_unpackhi_epi64(i, i);  // lanes 2 and 3 as lanes 0 and 1
        const __m128i bit0 = _mm_sll_epi32(one, _mm_shufflelo_epi16(i, _MM_SHUFFLE(1, 1, 1, 0)));
        const __m128i bit1 = _mm_sll_epi32(one, _mm_shufflelo_epi16(i, _MM_SHUFFLE(1, 1, 1, 2)));
        const __m128i bit2 =
            _mm_sll_epi32(one, _mm_shufflelo_epi16(upper, _MM_SHUFFLE(1, 1, 1, 0)));
        const __m128i bit3 =
            _mm_sll_epi32(one, _mm_shufflelo_epi16(upper, _MM_SHUFFLE(1, 1, 1, 2)));
        return _mm_unpacklo_epi64(_mm_unpacklo_epi32(bit0, bit1), _mm_unpacklo_epi32(bit2, bit3));
    }
    static bool None(Vector v) {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_setzero_si128())) == 0xFFFF;
    }
    static uint32_t Signs(Vector v) { return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(v))); }

    // Eight rows at a time in 16-bit lanes, as NextSummaryRow tests them.
    static uint64_t SummaryRowBits(const SummaryRowFilter& filter, int64_t row, int64_t end) {
        const auto may = [&](int64_t at) {
            return _mm_xor_si128(EightRowsFail(filter, at), _mm_set1_epi16(-1));
        };
        uint64_t bits = 0;
        for (int32_t k = 0; k < 64; k += 16) {
            // Two vectors of eight rows packed to bytes, one bit per row.
            const __m128i packed = _mm_packs_epi16(may(row + k), may(row + k + 8));
            bits |= uint64_t(uint32_t(_mm_movemask_epi8(packed))) << k;
        }
        if (end - row < 64) bits &= (uint64_t(1) << (end - row)) - 1;
        return bits;
    }
};

constexpr MaskWalker Sse2Walker = {WalkMasksOf<Sse2Lanes>, Sse2MaskWalkWidth};
constexpr ShadowScans Sse2Scans = {Sse2NextRunStartRow, Sse2NextSummaryRow,
                                   SummariseColumnOf<Sse2Lanes>, &Sse2Walker};

}  // namespace

const ShadowScans& Sse2ShadowScans() {
    return Sse2Scans;
}
