// The board, the blocks in the air, the shape table and its built-in list.
#include "game/board.h"

#include <algorithm>
#include <iterator>

CellCode Board[BoardSide * BoardSide];
std::vector<FallingBlock> FallingBlocks;
FallingBlock NextBlock;
int32_t CurrentBlockIndex;
int32_t ShapeTable[ShapeCount][BlockGrid][BlockGrid];
int32_t ClearMarks[PlayfieldSide * PlayfieldSide];
int32_t FillVisited[PlayfieldSide * PlayfieldSide];

namespace {

// The shapes as one list of 343 integers: shape by shape, within a shape column
// by column (c = 0..6), within a column row by row (r = 0..6). Each paragraph
// below is one shape as a 7 x 7 grid whose lines are its columns, so a shape
// reads transposed; the formatter is kept off so the grids stay grids.
// clang-format off
constexpr int32_t ShapeList[ShapeCount * BlockGrid * BlockGrid] = {
    // shape 0: a straight bar of five
    0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 1, 0, 0, 0,
    0, 0, 0, 1, 0, 0, 0,
    0, 0, 0, 1, 0, 0, 0,
    0, 0, 0, 1, 0, 0, 0,
    0, 0, 0, 1, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0,

    // shape 1: a bar of four with a leg of three
    0, 0, 0, 0, 0, 0, 0,
    0, 0, 1, 0, 0, 0, 0,
    0, 0, 1, 0, 0, 0, 0,
    0, 0, 1, 0, 0, 0, 0,
    0, 0, 1, 1, 1, 1, 0,
    0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0,

    // shape 2: a bar of five with a stem of two
    0, 0, 0, 0, 0, 0, 0,
    0, 0, 1, 0, 0, 0, 0,
    0, 0, 1, 0, 0, 0, 0,
    0, 0, 1, 1, 1, 0, 0,
    0, 0, 1, 0, 0, 0, 0,
    0, 0, 1, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0,

    // shape 3: a bar of three with a cell below its end
    0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 1, 0, 0, 0,
    0, 0, 0, 1, 0, 0, 0,
    0, 0, 0, 1, 1, 0, 0,
    0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0,

    // shape 4: a 3 x 3 square
    0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0,
    0, 0, 1, 1, 1, 0, 0,
    0, 0, 1, 1, 1, 0, 0,
    0, 0, 1, 1, 1, 0, 0,
    0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0,

    // shape 5: a bar of three with a cell below its middle
    0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0,
    0, 0, 1, 0, 0, 0, 0,
    0, 0, 1, 1, 0, 0, 0,
    0, 0, 1, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0,

    // shape 6: empty, never chosen
    0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0,
};
// clang-format on

}  // namespace

void ResetBoard() {
    std::fill(std::begin(Board), std::end(Board), CellCode(0));
    WriteBorderRing();
    FallingBlocks.clear();
    NextBlock = FallingBlock{};
    CurrentBlockIndex = -1;
    std::fill(std::begin(ClearMarks), std::end(ClearMarks), 0);
    std::fill(std::begin(FillVisited), std::end(FillVisited), 0);
}

void ReadShapeTable() {
    int32_t position = 0;  // the list is read from its first item on every call
    for (int32_t s = 0; s < ShapeCount; ++s)
        for (int32_t c = 0; c < BlockGrid; ++c)
            for (int32_t r = 0; r < BlockGrid; ++r) ShapeTable[s][r][c] = ShapeList[position++];
}

bool BlockOverOccupied(const FallingBlock& block) {
    for (int32_t r = 0; r < BlockGrid; ++r)
        for (int32_t c = 0; c < BlockGrid; ++c)
            if (block.cells[r][c] != 0 && BoardCodeAt(block.x + r, block.y + c) != 0) return true;
    return false;
}

void WriteBorderRing() {
    constexpr int32_t Low = -1, High = PlayfieldSide;  // the ring's lines on each axis
    for (int32_t i = 0; i < PlayfieldSide; ++i) {
        BoardCell(i, Low) = 101;
        BoardCell(i, High) = 105;
        BoardCell(Low, i) = 107;
        BoardCell(High, i) = 103;
    }
    BoardCell(Low, Low) = 100;
    BoardCell(High, Low) = 102;
    BoardCell(High, High) = 104;
    BoardCell(Low, High) = 106;
}
