// png/filters.cpp — undoing the five scanline filters, one whole row at a time.
//
// Each filter type has its own loop, specialised by the filter unit (bytes per
// complete pixel) so the compiler knows the stride. The Paeth filter on 3- and
// 4-byte units, the common case of photos, runs one pixel per step in SSE2
// lanes; its results are identical to the scalar loop (both are tested).
#include <cstdlib>

#include "png/context.h"
#include "png/filters.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

template <uint32_t Unit>
void UndoSub(uint8_t* row, size_t length) {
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

}  // namespace

// Paeth predictor: left when its distance is no greater than both others,
// else up when its distance is no greater than upper left's, else upper left.
uint8_t PaethPredictor(int left, int up, int upperLeft) {
    const int pa = std::abs(up - upperLeft);
    const int pb = std::abs(left - upperLeft);
    const int pc = std::abs(left + up - 2 * upperLeft);
    if (pa <= pb && pa <= pc) return uint8_t(left);
    return uint8_t(pb <= pc ? up : upperLeft);
}

template <uint32_t Unit>
void UndoPaethScalar(uint8_t* row, const uint8_t* previous, size_t length) {
    const size_t head = length < Unit ? length : Unit;
    // With left and upper left both 0 the predictor is always up.
    for (size_t i = 0; i < head; ++i) row[i] = uint8_t(row[i] + previous[i]);
    for (size_t i = Unit; i < length; ++i) {
        row[i] = uint8_t(row[i] + PaethPredictor(row[i - Unit], previous[i], previous[i - Unit]));
    }
}

void UndoPaethScalarUnit(uint8_t* row, const uint8_t* previous, size_t length, uint32_t unit) {
    switch (unit) {
        case 1:
            UndoPaethScalar<1>(row, previous, length);
            break;
        case 2:
            UndoPaethScalar<2>(row, previous, length);
            break;
        case 3:
            UndoPaethScalar<3>(row, previous, length);
            break;
        case 4:
            UndoPaethScalar<4>(row, previous, length);
            break;
        case 6:
            UndoPaethScalar<6>(row, previous, length);
            break;
        default:
            UndoPaethScalar<8>(row, previous, length);
            break;
    }
}

#if defined(__SSE2__)
namespace {

uint32_t LoadWord(const uint8_t* p) {
    uint32_t word;
    __builtin_memcpy(&word, p, 4);
    return word;
}

// 4 bytes as 16-bit lanes.
__m128i Lanes(uint32_t word) {
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(word)), _mm_setzero_si128());
}

__m128i Abs16(__m128i x) {
    return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x));
}

// One pixel per step in 16-bit lanes, whose distances never exceed 510. Left
// wins when pa is the smallest distance, else up when pb <= pc, else upper
// left: the same order of comparisons as the scalar predictor. The chain from
// one pixel to the next stays short: pa does not depend on left at all.
//
// Every access is a 4-byte word. For 3-byte units the fourth byte belongs to
// the next unit: it is masked out of the arithmetic and written back as it
// was. The next unit's word is read before this unit is stored, so the last
// step reads up to 4 bytes past the row: the decompressed data has at least
// 12 bytes of slack after it, and the zero row one byte more than a row.
template <uint32_t Unit>
void UndoPaethVector(uint8_t* row, const uint8_t* previous, size_t length) {
    constexpr uint32_t Keep = Unit == 4 ? 0xFFFFFFFFu : 0x00FFFFFFu;
    __m128i left = _mm_setzero_si128(), upperLeft = _mm_setzero_si128();
    uint32_t nextWord = LoadWord(row);
    for (size_t i = 0; i < length; i += Unit) {
        const uint32_t word = nextWord;
        nextWord = LoadWord(row + i + Unit);
        const __m128i up = Lanes(LoadWord(previous + i) & Keep);
        const __m128i filtered = Lanes(word & Keep);
        const __m128i upMinusCorner = _mm_sub_epi16(up, upperLeft);
        const __m128i leftMinusCorner = _mm_sub_epi16(left, upperLeft);
        const __m128i pa = Abs16(upMinusCorner);
        const __m128i pb = Abs16(leftMinusCorner);
        const __m128i pc = Abs16(_mm_add_epi16(upMinusCorner, leftMinusCorner));
        const __m128i notLeft = _mm_cmpgt_epi16(pa, _mm_min_epi16(pb, pc));
        const __m128i notUp = _mm_cmpgt_epi16(pb, pc);
        const __m128i upOrCorner =
            _mm_or_si128(_mm_and_si128(notUp, upperLeft), _mm_andnot_si128(notUp, up));
        const __m128i predictor =
            _mm_or_si128(_mm_and_si128(notLeft, upOrCorner), _mm_andnot_si128(notLeft, left));
        // Lanes hold bytes with a zero high byte, so a byte-wise add wraps
        // modulo 256 and leaves the high bytes zero.
        const __m128i value = _mm_add_epi8(filtered, predictor);
        const uint32_t out = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(value, value)));
        const uint32_t stored = out | (word & ~Keep);
        __builtin_memcpy(row + i, &stored, 4);
        left = value;
        upperLeft = up;
    }
}

}  // namespace
#endif

int UnfilterRow(uint8_t filterType, uint8_t* row, const uint8_t* previous, size_t length,
                uint32_t unit) {
    switch (filterType) {
        case 0:
            return 0;
        case 1:
            switch (unit) {
                case 1:
                    UndoSub<1>(row, length);
                    break;
                case 2:
                    UndoSub<2>(row, length);
                    break;
                case 3:
                    UndoSub<3>(row, length);
                    break;
                case 4:
                    UndoSub<4>(row, length);
                    break;
                case 6:
                    UndoSub<6>(row, length);
                    break;
                default:
                    UndoSub<8>(row, length);
                    break;
            }
            return 0;
        case 2:
            UndoUp(row, previous, length);
            return 0;
        case 3:
            switch (unit) {
                case 1:
                    UndoAverage<1>(row, previous, length);
                    break;
                case 2:
                    UndoAverage<2>(row, previous, length);
                    break;
                case 3:
                    UndoAverage<3>(row, previous, length);
                    break;
                case 4:
                    UndoAverage<4>(row, previous, length);
                    break;
                case 6:
                    UndoAverage<6>(row, previous, length);
                    break;
                default:
                    UndoAverage<8>(row, previous, length);
                    break;
            }
            return 0;
        case 4:
#if defined(__SSE2__)
            if (unit == 3) return UndoPaethVector<3>(row, previous, length), 0;
            if (unit == 4) return UndoPaethVector<4>(row, previous, length), 0;
#endif
            UndoPaethScalarUnit(row, previous, length, unit);
            return 0;
        default:
            return 1;
    }
}
