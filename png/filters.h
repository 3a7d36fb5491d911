// png/filters.h — the row loops that undo the scanline filters (internal to
// png/): the plain byte loops of png/filters.cpp and the table each vector
// build of them fills (png/filters_sse2.cpp, png/filters_avx2.cpp; the
// builds are picked in png/kernels.cpp).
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

// The vector loops of one build by filter type (0..4) and unit (1..4, at
// index unit - 1), null where the plain byte loop serves; the Up loop, which
// works for every unit; and the loops that walk two Average or two Paeth
// rows of units 3 and 4 together, null where the build has none. A build the
// program was not compiled for has every member null.
struct VectorFilterTable {
    RowFilter loops[5][4];
    RowFilter up;
    RowPairFilter pairs[2][2];  // Average, Paeth; units 3, 4
};

// The Paeth predictor over left, up and upper left.
uint8_t PaethPredictor(int left, int up, int upperLeft);
