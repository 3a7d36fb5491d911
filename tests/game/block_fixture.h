// Falling blocks made for tests of the game.
#pragma once

#include <initializer_list>
#include <utility>

#include "game/board.h"

// A block of one colour whose filled cells are the listed (row, column) grid cells.
inline FallingBlock MakeBlock(int32_t x, int32_t y,
                              std::initializer_list<std::pair<int, int>> cells, int32_t colour = 2,
                              double height = -250.0) {
    FallingBlock block{};
    block.x = x;
    block.y = y;
    block.height = height;
    for (auto [r, c] : cells) block.cells[r][c] = colour;
    return block;
}
