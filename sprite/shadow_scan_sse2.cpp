// The row scans of the shared shadow walk, four pixels or eight summary rows
// at a time with SSE2:
// built where the build targets SSE2 (every x86-64 processor, and the browser
// build; the top CMakeLists.txt).
#include <emmintrin.h>

#include <bit>

#include "sprite/shadow_scan.h"

int64_t NextRunStartRow(const RunStartScan& scan, int64_t row, int64_t end, uint64_t* columns) {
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

int64_t NextSummaryRow(const SummaryRowFilter& filter, int64_t row, int64_t end) {
    // Eight rows at a time in 16-bit lanes: a row fails in a band where its
    // highest level is below the walks' level or its depths lie wholly
    // outside the walks' depths.
    const __m128i level = _mm_set1_epi16(filter.level);
    const __m128i low = _mm_set1_epi16(filter.lowDepth);
    const __m128i high = _mm_set1_epi16(filter.highDepth);
    const auto load = [](const int16_t* rows, int64_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + at));
    };
    for (; row + 8 <= end; row += 8) {
        __m128i fails = _mm_set1_epi16(-1);
        for (int32_t band = 0; band < filter.bands; ++band) {
            const __m128i bandFails = _mm_or_si128(
                _mm_cmplt_epi16(load(filter.highestLevel[band], row), level),
                _mm_or_si128(_mm_cmplt_epi16(load(filter.mostDepth[band], row), low),
                             _mm_cmpgt_epi16(load(filter.leastDepth[band], row), high)));
            fails = _mm_and_si128(fails, bandFails);
        }
        const uint32_t may = uint32_t(~_mm_movemask_epi8(fails)) & 0xFFFFu;
        if (may != 0) return row + std::countr_zero(may) / 2;
    }
    for (; row < end; ++row)
        if (SummaryRowMayStart(filter, row)) return row;
    return end;
}

PixelSpan SummarisePixels(const uint32_t* pixels, int32_t n) {
    // Four pixels at a time: the signed 16-bit minimum and maximum of each
    // lane keep the depth halves in the even lanes and the height halves in
    // the odd ones; the lanes are folded together at the end.
    __m128i least = _mm_set1_epi16(INT16_MAX), most = _mm_set1_epi16(INT16_MIN);
    int32_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + k));
        least = _mm_min_epi16(least, b);
        most = _mm_max_epi16(most, b);
    }
    // Fold four pixels' lanes into one pixel's: halves move by 64 then 32 bits.
    least = _mm_min_epi16(least, _mm_shuffle_epi32(least, _MM_SHUFFLE(1, 0, 3, 2)));
    least = _mm_min_epi16(least, _mm_shuffle_epi32(least, _MM_SHUFFLE(2, 3, 0, 1)));
    most = _mm_max_epi16(most, _mm_shuffle_epi32(most, _MM_SHUFFLE(1, 0, 3, 2)));
    most = _mm_max_epi16(most, _mm_shuffle_epi32(most, _MM_SHUFFLE(2, 3, 0, 1)));
    const uint32_t lowest = uint32_t(_mm_cvtsi128_si32(least));
    const uint32_t highest = uint32_t(_mm_cvtsi128_si32(most));
    const PixelSpan span = {DepthHalf(lowest), DepthHalf(highest), HeightHalf(highest)};
    return SummarisePixelsFrom(pixels, k, n, span);
}
