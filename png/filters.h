// png/filters.h — every variant of the row filter loops of png/filters.cpp,
// exposed so the tests can hold the vector loops to exactly the results of
// the plain byte loops.
#pragma once

#include <cstddef>
#include <cstdint>

// One row loop: undoes a filter over the `length` filtered bytes `in`, into
// `out`, against the reconstructed previous row of the pass.
using RowFilter = void (*)(uint8_t* out, const uint8_t* in, const uint8_t* previous, size_t length);

// Undoes two successive rows of one filter type: `in` into `out` against
// `previous`, then `nextIn` into `nextOut` against `out`.
using RowPairFilter = void (*)(uint8_t* out, const uint8_t* in, uint8_t* nextOut,
                               const uint8_t* nextIn, const uint8_t* previous, size_t length);

// The vector loops by filter type (0..4) and unit (1..4, at index unit - 1),
// null where the plain byte loop serves; the Up loop, which works for every
// unit; and the loops that walk two Average or two Paeth rows of units 3
// and 4 together, null where the build has none.
struct VectorFilterTable {
    RowFilter loops[5][4];
    RowFilter up;
    RowPairFilter pairs[2][2];  // Average, Paeth; units 3, 4
};

// The AVX2 build of the vector loops (png/filters_avx2.cpp), present when the
// build defines ISOBLOCKS_PNG_AVX2; use it only on a processor with AVX2.
const VectorFilterTable* Avx2VectorFilters();

// The Paeth predictor over left, up and upper left.
uint8_t PaethPredictor(int left, int up, int upperLeft);

// The loops UnfilterRow can use: the plain byte loops, the baseline vector
// loops, and their AVX2 build.
enum FilterVariant { FilterPlain, FilterBaseline, FilterAvx2 };

// UnfilterRowPair through one variant: 0 done, -1 the variant has no such
// loop in this build or on this processor, or not for this filter and unit.
int UnfilterRowPairVariant(int variant, uint8_t filterType, uint8_t* out, const uint8_t* in,
                           uint8_t* nextOut, const uint8_t* nextIn, const uint8_t* previous,
                           size_t length, uint32_t unit);

// UnfilterRow through one variant: 0 done, 1 filter type above 4, -1 the
// variant is not available in this build or on this processor.
int UnfilterRowVariant(int variant, uint8_t filterType, uint8_t* out, const uint8_t* in,
                       const uint8_t* previous, size_t length, uint32_t unit);
