// png/paeth.h — the Paeth predictor byte by byte, for the plain loops of
// png/filters.cpp and the byte steps of png/filter_paeth.h (internal to
// png/). The vector loops make the same choice in 16-bit lanes, as proved in
// png/filter_paeth.h.
//
// It has internal linkage: png/filters_avx2.cpp, built with AVX2 throughout,
// inlines it too, and its copy must never stand in for the others' at link
// time (png/filter_lanes.h).
#pragma once

#include <cstdlib>

namespace {

// Left when its distance is no greater than both others, else up when its
// distance is no greater than upper left's, else upper left. Both picks are
// selects rather than branches: on photos the outcome is close to random,
// and a mispredicted branch per byte costs more.
inline int PaethByte(int left, int up, int upperLeft) {
    const int pa = std::abs(up - upperLeft);
    const int pb = std::abs(left - upperLeft);
    const int pc = std::abs(left + up - 2 * upperLeft);
    const int upOrCorner = pb <= pc ? up : upperLeft;
    const bool leftNearest = (pa <= pb) & (pa <= pc);
    return leftNearest ? left : upOrCorner;
}

}  // namespace
