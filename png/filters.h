// png/filters.h — the scalar Paeth reference, exposed so tests can hold the
// vector loops of png/filters.cpp to exactly the same results.
#pragma once

#include <cstddef>
#include <cstdint>

// The Paeth predictor over left, up and upper left.
uint8_t PaethPredictor(int left, int up, int upperLeft);

// Undoes the Paeth filter of one row with the plain byte loop (unit 1-8).
void UndoPaethScalarUnit(uint8_t* row, const uint8_t* previous, size_t length, uint32_t unit);
