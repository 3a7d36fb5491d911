// png/filters.cpp — undoing the five scanline filters, one whole row at a time.
//
// Each filter type has its own loop, specialised by the filter unit (bytes per
// complete pixel) so the compiler knows the stride; the loop for a row is
// looked up once in a table. Rows of 3- and 4-byte units (8-bit RGB and RGBA,
// the common case of photos and screenshots) go through SSE2 loops that carry
// one whole pixel per step; their results equal the plain byte loops, which
// the tests hold them to.
#include <cstdlib>

#include "png/context.h"
#include "png/filters.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using RowFilter = void (*)(uint8_t* row, const uint8_t* previous, size_t length);

// --- plain byte loops (every unit) ------------------------------------------

void UndoNone(uint8_t*, const uint8_t*, size_t) {}

template <uint32_t Unit>
void UndoSub(uint8_t* row, const uint8_t*, size_t length) {
    for (size_t i = Unit; i < length; ++i) row[i] = uint8_t(row[i] + row[i - Unit]);
}

void UndoUp(uint8_t* row, const uint8_t* previous, size_t length) {
    for (size_t i = 0; i < length; ++i) row[i] = uint8_t(row[i] + previous[i]);
}

template <uint32_t Unit>
void UndoAverage(uint8_t* row, const uint8_t* previous, size_t length) {
    const size_t head = length < Unit ? length : Unit;
    for (size_t i = 0; i < head; ++i) row[i] = uint8_t(row[i] + (previous[i] >> 1));
    for (size_t i = Unit; i < length; ++i) {
        row[i] = uint8_t(row[i] + ((unsigned(row[i - Unit]) + previous[i]) >> 1));
    }
}

template <uint32_t Unit>
void UndoPaeth(uint8_t* row, const uint8_t* previous, size_t length) {
    const size_t head = length < Unit ? length : Unit;
    // With left and upper left both 0 the predictor is always up.
    for (size_t i = 0; i < head; ++i) row[i] = uint8_t(row[i] + previous[i]);
    for (size_t i = Unit; i < length; ++i) {
        row[i] = uint8_t(row[i] + PaethPredictor(row[i - Unit], previous[i], previous[i - Unit]));
    }
}

// Units 1, 2, 3, 4, 6, 8 in table order.
int UnitIndex(uint32_t unit) {
    switch (unit) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 3:
            return 2;
        case 4:
            return 3;
        case 6:
            return 4;
        default:
            return 5;
    }
}

#define ISOBLOCKS_PER_UNIT(loop) \
    { loop<1>, loop<2>, loop<3>, loop<4>, loop<6>, loop<8> }

const RowFilter PlainFilters[5][6] = {
    {UndoNone, UndoNone, UndoNone, UndoNone, UndoNone, UndoNone},
    ISOBLOCKS_PER_UNIT(UndoSub),
    {UndoUp, UndoUp, UndoUp, UndoUp, UndoUp, UndoUp},
    ISOBLOCKS_PER_UNIT(UndoAverage),
    ISOBLOCKS_PER_UNIT(UndoPaeth),
};

// --- SSE2 loops for 3- and 4-byte units ---------------------------------------
//
// A pixel is handled as its 4 bytes widened to 16-bit lanes. Every access is a
// 4-byte word: for 3-byte units the fourth byte belongs to the next unit, is
// masked out of the arithmetic (its lanes predict 0) and is written back as it
// was. The next unit's word is read before this one is stored, so the last
// step reads up to 4 bytes past the row: the decompressed data has at least 12
// bytes of slack after it, and the zero row one byte more than a row.
#if defined(__SSE2__)

uint32_t LoadWord(const uint8_t* p) {
    uint32_t word;
    __builtin_memcpy(&word, p, 4);
    return word;
}

__m128i Lanes(uint32_t word) {
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(word)), _mm_setzero_si128());
}

enum class Kind { Sub, Average, Paeth };

// The predictor of one pixel from left (a), up (b) and upper left (c).
//
// Paeth: everything that depends only on b and c is worked out first; what
// remains on the chain from one pixel to the next is three comparisons of a
// with thresholds. With t = a - c and d = b - c the distances are pa = |d|,
// pb = |t| and pc = |t + d|. For d >= 0, pa is smallest exactly when a >= b or
// a <= 3c - 2b; otherwise pb <= pc exactly when 2a >= 3c - b. For d < 0 every
// comparison flips, which is expressed by comparing x = ~a with complemented
// thresholds (~ reverses the order of 16-bit signed values).
template <Kind K>
__m128i Predict(__m128i left, __m128i up, __m128i upperLeft) {
    if constexpr (K == Kind::Sub) {
        return left;
    } else if constexpr (K == Kind::Average) {
        return _mm_srli_epi16(_mm_add_epi16(left, up), 1);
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
        const __m128i upOrCorner =
            _mm_or_si128(_mm_and_si128(notUp, upperLeft), _mm_andnot_si128(notUp, up));
        return _mm_or_si128(_mm_and_si128(notLeft, upOrCorner), _mm_andnot_si128(notLeft, left));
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
        const __m128i up = K == Kind::Sub ? left : Lanes(LoadWord(previous + i) & Keep);
        // Lanes hold bytes with a zero high byte, so a byte-wise add wraps
        // modulo 256 and leaves the high bytes zero.
        const __m128i value = _mm_add_epi8(Lanes(word & Keep), Predict<K>(left, up, upperLeft));
        const uint32_t out = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(value, value)));
        const uint32_t stored = out | (word & ~Keep);
        __builtin_memcpy(row + i, &stored, 4);
        left = value;
        upperLeft = up;
    }
}

const RowFilter VectorFilters[5][6] = {
    {UndoNone, UndoNone, UndoNone, UndoNone, UndoNone, UndoNone},
    {UndoSub<1>, UndoSub<2>, UndoVector<Kind::Sub, 3>, UndoVector<Kind::Sub, 4>, UndoSub<6>,
     UndoSub<8>},
    {UndoUp, UndoUp, UndoUp, UndoUp, UndoUp, UndoUp},
    {UndoAverage<1>, UndoAverage<2>, UndoVector<Kind::Average, 3>, UndoVector<Kind::Average, 4>,
     UndoAverage<6>, UndoAverage<8>},
    {UndoPaeth<1>, UndoPaeth<2>, UndoVector<Kind::Paeth, 3>, UndoVector<Kind::Paeth, 4>,
     UndoPaeth<6>, UndoPaeth<8>},
};
#else
const RowFilter (&VectorFilters)[5][6] = PlainFilters;
#endif

}  // namespace

// Left when its distance is no greater than both others, else up when its
// distance is no greater than upper left's, else upper left.
uint8_t PaethPredictor(int left, int up, int upperLeft) {
    const int pa = std::abs(up - upperLeft);
    const int pb = std::abs(left - upperLeft);
    const int pc = std::abs(left + up - 2 * upperLeft);
    if (pa <= pb && pa <= pc) return uint8_t(left);
    return uint8_t(pb <= pc ? up : upperLeft);
}

int UnfilterRow(uint8_t filterType, uint8_t* row, const uint8_t* previous, size_t length,
                uint32_t unit) {
    if (filterType > 4) return 1;
    VectorFilters[filterType][UnitIndex(unit)](row, previous, length);
    return 0;
}

int UnfilterRowPlain(uint8_t filterType, uint8_t* row, const uint8_t* previous, size_t length,
                     uint32_t unit) {
    if (filterType > 4) return 1;
    PlainFilters[filterType][UnitIndex(unit)](row, previous, length);
    return 0;
}
