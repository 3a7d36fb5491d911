// png/vector_filters.h — the vector loops that undo the Sub, Average and
// Paeth filters on 3- and 4-byte units (8-bit RGB and RGBA rows), Sub also on
// 1-byte units (palette and grey rows), and the Up filter on rows of any unit.
//
// Included by png/filters.cpp (built for the baseline SSE2 machine) and by
// png/filters_avx2.cpp (built with AVX2, which adds three-operand encodings
// and a one-step select). Everything here sits in an anonymous namespace, so
// each of the two files gets its own copy and neither can stand in for the
// other at link time. Include nothing here that defines inline functions other
// files also use.
#pragma once

#include <cstddef>
#include <cstdint>

#if !defined(__SSE2__)
#error "the vector filter loops need SSE2"
#endif
#include <immintrin.h>

#include "png/filters.h"

namespace {

// --- SSE2 loops for 3- and 4-byte units ---------------------------------------
//
// A pixel is handled as its 4 bytes widened to 16-bit lanes. Every access is a
// 4-byte word: for 3-byte units the fourth byte belongs to the next unit, is
// masked out of the arithmetic (its lanes predict 0) and is written back as it
// was. The next unit's word is read before this one is stored, so the last
// step reads up to 4 bytes past the row: the decompressed data has at least 12
// bytes of slack after it, and the zero row one byte more than a row.
inline uint32_t LoadWord(const uint8_t* p) {
    uint32_t word;
    __builtin_memcpy(&word, p, 4);
    return word;
}

inline __m128i Lanes(uint32_t word) {
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(word)), _mm_setzero_si128());
}

// Picks a or b per lane: b where the mask is set.
inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
#if defined(__AVX2__)
    return _mm_blendv_epi8(a, b, mask);
#else
    return _mm_or_si128(_mm_and_si128(mask, b), _mm_andnot_si128(mask, a));
#endif
}

enum class Kind { Average, Paeth };

// One reconstructed pixel: the filtered bytes `raw` plus the predictor from
// left (a), up (b) and upper left (c), added byte-wise modulo 256 (lanes hold
// bytes with a zero high byte, so the high bytes stay zero).
//
// Paeth: everything that depends only on b and c is worked out first; what
// remains on the chain from one pixel to the next is three comparisons of a
// with thresholds. With t = a - c and d = b - c the distances are pa = |d|,
// pb = |t| and pc = |t + d|. For d >= 0, pa is smallest exactly when a >= b or
// a <= 3c - 2b; otherwise pb <= pc exactly when 2a >= 3c - b. For d < 0 every
// comparison flips, which is expressed by comparing x = ~a with complemented
// thresholds (~ reverses the order of 16-bit signed values).
template <Kind K>
inline __m128i Reconstruct(__m128i raw, __m128i left, __m128i up, __m128i upperLeft) {
    if constexpr (K == Kind::Average) {
        return _mm_add_epi8(raw, _mm_srli_epi16(_mm_add_epi16(left, up), 1));
    } else {
        const __m128i flip = _mm_cmpgt_epi16(upperLeft, up);  // d < 0
        const __m128i threeCorner = _mm_add_epi16(upperLeft, _mm_add_epi16(upperLeft, upperLeft));
        const __m128i leftBound = _mm_xor_si128(up, flip);
        const __m128i farBound =
            _mm_xor_si128(_mm_sub_epi16(threeCorner, _mm_add_epi16(up, up)), flip);
        // ceil((3c - b) / 2) when d >= 0, ~floor((3c - b) / 2) when d < 0.
        const __m128i roundUp = _mm_andnot_si128(flip, _mm_set1_epi16(1));
        const __m128i upBound = _mm_xor_si128(
            _mm_srai_epi16(_mm_add_epi16(_mm_sub_epi16(threeCorner, up), roundUp), 1), flip);

        const __m128i x = _mm_xor_si128(left, flip);
        const __m128i notLeft =
            _mm_and_si128(_mm_cmpgt_epi16(leftBound, x), _mm_cmpgt_epi16(x, farBound));
        const __m128i notUp = _mm_cmpgt_epi16(upBound, x);
        // The three candidate sums are formed before the choice, so the
        // addition is not on the chain after it.
        return Select(notLeft, _mm_add_epi8(raw, left),
                      Select(notUp, _mm_add_epi8(raw, up), _mm_add_epi8(raw, upperLeft)));
    }
}

template <Kind K, uint32_t Unit>
void UndoVector(uint8_t* row, const uint8_t* previous, size_t length) {
    constexpr uint32_t Keep = Unit == 4 ? 0xFFFFFFFFu : 0x00FFFFFFu;
    __m128i left = _mm_setzero_si128(), upperLeft = _mm_setzero_si128();
    uint32_t nextWord = LoadWord(row);
    for (size_t i = 0; i < length; i += Unit) {
        const uint32_t word = nextWord;
        nextWord = LoadWord(row + i + Unit);
        const __m128i up = Lanes(LoadWord(previous + i) & Keep);
        const __m128i value = Reconstruct<K>(Lanes(word & Keep), left, up, upperLeft);
        const uint32_t out = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(value, value)));
        const uint32_t stored = out | (word & ~Keep);
        __builtin_memcpy(row + i, &stored, 4);
        left = value;
        upperLeft = up;
    }
}

// Sub as a running sum over a block of pixels at a time (16 bytes for units
// 1 and 4, 12 bytes or four pixels for unit 3), by adds of the block shifted
// by 1, 2, 4, ... pixels. The last pixel of the block before is carried in:
// for units 1 and 4 it is spread over the block and added after the sums, so
// only that add and the spreading lie on the chain from block to block; for
// unit 3, which has no cheap spreading, it is added to the first pixel before
// the sums, which carry it on.
template <uint32_t Unit>
void UndoSubRunningSum(uint8_t* row, const uint8_t*, size_t length) {
    constexpr size_t Block = Unit == 3 ? 12 : 16;
    __m128i last = _mm_setzero_si128();  // the previous block, finished
    size_t i = 0;
    for (; i + Block <= length; i += Block) {
        // For unit 3 this reads 4 bytes past the block, which are stored back
        // unchanged.
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        __m128i sum = raw;
        if constexpr (Unit == 3) {
            const __m128i firstPixel = _mm_setr_epi32(0xFFFFFF, 0, 0, 0);
            sum = _mm_add_epi8(sum, _mm_and_si128(_mm_srli_si128(last, 9), firstPixel));
        }
        sum = _mm_add_epi8(sum, _mm_slli_si128(sum, Unit));
        sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 2 * Unit));
        if constexpr (Unit == 1) {
            sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 4));
            sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 8));
            // Byte 15 of the block before, in every byte.
            const __m128i high = _mm_unpackhi_epi8(last, last);
            sum = _mm_add_epi8(sum, _mm_shuffle_epi32(_mm_shufflehi_epi16(high, 0xFF), 0xFF));
        } else if constexpr (Unit == 4) {
            sum = _mm_add_epi8(sum, _mm_shuffle_epi32(last, 0xFF));
        } else {
            const __m128i block = _mm_setr_epi32(-1, -1, -1, 0);
            sum = _mm_or_si128(_mm_and_si128(block, sum), _mm_andnot_si128(block, raw));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), sum);
        last = sum;
    }
    // The rest byte by byte; the first unit of a row has no left neighbour.
    for (i = i < Unit ? Unit : i; i < length; ++i) row[i] = uint8_t(row[i] + row[i - Unit]);
}

// Up has no chain from byte to byte: 16 bytes at a time, the rest one by one.
// It serves every unit.
void UndoUpVector(uint8_t* row, const uint8_t* previous, size_t length) {
    size_t i = 0;
    for (; i + 16 <= length; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(previous + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_add_epi8(a, b));
    }
    for (; i < length; ++i) row[i] = uint8_t(row[i] + previous[i]);
}

// The vector loops by filter type (1 Sub, 3 Average, 4 Paeth) and unit 1 to 4.
constexpr VectorFilterTable VectorFilters = {
    {
        {nullptr, nullptr, nullptr, nullptr},
        {UndoSubRunningSum<1>, nullptr, UndoSubRunningSum<3>, UndoSubRunningSum<4>},
        {nullptr, nullptr, nullptr, nullptr},
        {nullptr, nullptr, UndoVector<Kind::Average, 3>, UndoVector<Kind::Average, 4>},
        {nullptr, nullptr, UndoVector<Kind::Paeth, 3>, UndoVector<Kind::Paeth, 4>},
    },
    UndoUpVector,
};

}  // namespace
