// png/filters.h — the plain reference loops of png/filters.cpp, exposed so
// the tests can hold the vector loops of UnfilterRow to exactly the same
// results.
#pragma once

#include <cstddef>
#include <cstdint>

// The Paeth predictor over left, up and upper left.
uint8_t PaethPredictor(int left, int up, int upperLeft);

// UnfilterRow with the plain byte loop for every filter type and unit.
int UnfilterRowPlain(uint8_t filterType, uint8_t* row, const uint8_t* previous, size_t length,
                     uint32_t unit);
