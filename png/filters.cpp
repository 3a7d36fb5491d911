// png/filters.cpp — undoing the five scanline filters, one whole row at a time.
//
// Each filter type has its own loop, specialised by the filter unit (bytes per
// complete pixel) so the compiler knows the stride; the loop for a row is
// looked up once in a table. Rows of 3- and 4-byte units (8-bit RGB and RGBA,
// the common case of photos and screenshots), Sub and Paeth rows of 1-byte
// units and Up rows of any unit go through the vector loops of the build in
// use (png/kernels.h); their results equal the plain byte loops, which the
// tests hold them to. Every
// loop reads the filtered row and writes the reconstructed one elsewhere, so
// the filtered data is only ever read.
#include <cstring>

#include "png/context.h"
#include "png/filters.h"
#include "png/kernels.h"
#include "png/paeth.h"

namespace {

// --- plain byte loops (every unit) ------------------------------------------

void UndoNone(uint8_t* out, const uint8_t* in, const uint8_t*, size_t length) {
    std::memcpy(out, in, length);
}

template <uint32_t Unit>
void UndoSub(uint8_t* out, const uint8_t* in, const uint8_t*, size_t length) {
    const size_t head = length < Unit ? length : Unit;
    for (size_t i = 0; i < head; ++i) out[i] = in[i];
    for (size_t i = Unit; i < length; ++i) out[i] = uint8_t(in[i] + out[i - Unit]);
}

void UndoUp(uint8_t* out, const uint8_t* in, const uint8_t* previous, size_t length) {
    for (size_t i = 0; i < length; ++i) out[i] = uint8_t(in[i] + previous[i]);
}

template <uint32_t Unit>
void UndoAverage(uint8_t* out, const uint8_t* in, const uint8_t* previous, size_t length) {
    const size_t head = length < Unit ? length : Unit;
    for (size_t i = 0; i < head; ++i) out[i] = uint8_t(in[i] + (previous[i] >> 1));
    for (size_t i = Unit; i < length; ++i) {
        out[i] = uint8_t(in[i] + ((unsigned(out[i - Unit]) + previous[i]) >> 1));
    }
}

template <uint32_t Unit>
void UndoPaeth(uint8_t* out, const uint8_t* in, const uint8_t* previous, size_t length) {
    const size_t head = length < Unit ? length : Unit;
    // With left and upper left both 0 the predictor is always up.
    for (size_t i = 0; i < head; ++i) out[i] = uint8_t(in[i] + previous[i]);
    for (size_t i = Unit; i < length; ++i) {
        out[i] = uint8_t(in[i] + PaethPredictor(out[i - Unit], previous[i], previous[i - Unit]));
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

// The table's loop for two rows of this filter type and unit, or null.
RowPairFilter PairLoop(const VectorFilterTable& vectorFilters, uint8_t filterType, uint32_t unit) {
    if (filterType < 3 || filterType > 4 || unit < 3 || unit > 4) return nullptr;
    return vectorFilters.pairs[filterType - 3][unit - 3];
}

// Runs the row through the given vector table, or the plain loop where the
// table has none (every loop of the plain build).
void RunRow(const VectorFilterTable& vectorFilters, uint8_t filterType, uint8_t* out,
            const uint8_t* in, const uint8_t* previous, size_t length, uint32_t unit) {
    RowFilter vector = nullptr;
    if (filterType == 2) {
        vector = vectorFilters.up;
    } else if (unit <= 4) {
        vector = vectorFilters.loops[filterType][unit - 1];
    }
    if (vector) {
        vector(out, in, previous, length);
    } else {
        PlainFilters[filterType][UnitIndex(unit)](out, in, previous, length);
    }
}

}  // namespace

uint8_t PaethPredictor(int left, int up, int upperLeft) {
    return uint8_t(PaethByte(left, up, upperLeft));
}

PngStatus UnfilterRow(uint8_t filterType, uint8_t* out, const uint8_t* in, const uint8_t* previous,
                      size_t length, uint32_t unit) {
    if (filterType > 4) return PngBadFilterType;
    RunRow(ActiveFilterTable(), filterType, out, in, previous, length, unit);
    return PngOk;
}

bool UnfilterRowPair(uint8_t filterType, uint8_t* out, const uint8_t* in, uint8_t* nextOut,
                     const uint8_t* nextIn, const uint8_t* previous, size_t length, uint32_t unit) {
    const RowPairFilter pair = PairLoop(ActiveFilterTable(), filterType, unit);
    if (!pair) return false;
    pair(out, in, nextOut, nextIn, previous, length);
    return true;
}
