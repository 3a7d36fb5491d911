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

// Loads `Unit` (3 or 4) bytes as 16-bit lanes without reading past them.
template <uint32_t Unit>
__m128i LoadUnit(const uint8_t* p) {
    uint32_t word;
    if constexpr (Unit == 4) {
        __builtin_memcpy(&word, p, 4);
    } else {
        word = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    }
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(word)), _mm_setzero_si128());
}

template <uint32_t Unit>
void StoreUnit(uint8_t* p, __m128i lanes) {
    const uint32_t word = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes)));
    if constexpr (Unit == 4) {
        __builtin_memcpy(p, &word, 4);
    } else {
        p[0] = uint8_t(word);
        p[1] = uint8_t(word >> 8);
        p[2] = uint8_t(word >> 16);
    }
}

__m128i Abs16(__m128i x) {
    const __m128i sign = _mm_srai_epi16(x, 15);
    return _mm_sub_epi16(_mm_xor_si128(x, sign), sign);
}

// One pixel per step in 16-bit lanes: the distances never exceed 510, and the
// selection follows the same order of comparisons as the scalar predictor.
template <uint32_t Unit>
void UndoPaethVector(uint8_t* row, const uint8_t* previous, size_t length) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i mask = _mm_set1_epi16(0xFF);
    __m128i left = zero, upperLeft = zero;
    for (size_t i = 0; i + Unit <= length; i += Unit) {
        const __m128i up = LoadUnit<Unit>(previous + i);
        const __m128i filtered = LoadUnit<Unit>(row + i);
        const __m128i upMinusCorner = _mm_sub_epi16(up, upperLeft);
        const __m128i leftMinusCorner = _mm_sub_epi16(left, upperLeft);
        const __m128i pa = Abs16(upMinusCorner);
        const __m128i pb = Abs16(leftMinusCorner);
        const __m128i pc = Abs16(_mm_add_epi16(upMinusCorner, leftMinusCorner));
        // takeLeft: pa <= pb and pa <= pc; else takeUp: pb <= pc.
        const __m128i takeLeft =
            _mm_andnot_si128(_mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc)), mask);
        const __m128i takeUp = _mm_andnot_si128(_mm_cmpgt_epi16(pb, pc), mask);
        __m128i predictor =
            _mm_or_si128(_mm_and_si128(takeUp, up), _mm_andnot_si128(takeUp, upperLeft));
        predictor =
            _mm_or_si128(_mm_and_si128(takeLeft, left), _mm_andnot_si128(takeLeft, predictor));
        const __m128i value = _mm_and_si128(_mm_add_epi16(filtered, predictor), mask);
        StoreUnit<Unit>(row + i, value);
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
