// png/filters.h — every variant of the row filter loops of png/filters.cpp,
// exposed so the tests can hold the vector loops to exactly the results of
// the plain byte loops.
#pragma once

#include <cstddef>
#include <cstdint>

// The Paeth predictor over left, up and upper left.
uint8_t PaethPredictor(int left, int up, int upperLeft);

// The loops UnfilterRow can use: the plain byte loops, the baseline vector
// loops, and their AVX2 build.
enum FilterVariant { FilterPlain, FilterBaseline, FilterAvx2 };

// UnfilterRow through one variant: 0 done, 1 filter type above 4, -1 the
// variant is not available in this build or on this processor.
int UnfilterRowVariant(int variant, uint8_t filterType, uint8_t* row, const uint8_t* previous,
                       size_t length, uint32_t unit);
