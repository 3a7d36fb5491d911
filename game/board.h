// game/board.h — the board, the blocks in the air and the shape table.
//
// Board cell (a, b), a and b in -1..21, is element (a + 1) * 23 + (b + 1): the
// playfield is a, b in 0..20, the ring around it holds border codes 100..107.
// Playfield cells hold 0 (empty) or a colour code 1..5. Any non-zero code
// counts as occupied. All state here is program-wide, zero at start and given
// its starting values by NewGame (game/program.h).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

constexpr int32_t PlayfieldSide = 21;             // cells per playfield row
constexpr int32_t BoardSide = PlayfieldSide + 2;  // cells per board row, ring included
constexpr int32_t BlockGrid = 7;                  // a block's cells form a 7 x 7 grid
constexpr int32_t ShapeCount = 7;                 // shapes in the table
constexpr int32_t PlayableShapeCount = 6;         // the game picks shapes 0..5; shape 6 never
constexpr int32_t ColourCount = 5;                // colour codes 1..5 of blocks and settled cells

// Vertical drawing offset of a settled cell, in pixels; a falling block lands
// when its rounded height reaches it, so it lies exactly where its cells settle.
constexpr int32_t SettledHeight = 6;

using CellCode = int8_t;

// Colour code -> 0xAARRGGBB colour of the sparks of a cleared cell (index 0 unused).
constexpr uint32_t CellColours[ColourCount + 1] = {0,          0xFFBBBB00, 0xFF0000E8,
                                                   0xFF7300E6, 0xFFD90000, 0xFF00AE00};

struct FallingBlock {
    int32_t x;                            // first board coordinate of the grid's origin
    int32_t y;                            // second board coordinate of the grid's origin
    int32_t dropped;                      // -1 once dropped or released, else 0
    int32_t cells[BlockGrid][BlockGrid];  // 0 or the colour code; cells[r][c] covers (x + r, y + c)
    double height;  // vertical drawing offset in pixels; -250 on entry, lands at SettledHeight
    double slideX;  // horizontal slide offset in pixels, decaying to 0
    double slideY;  // vertical slide offset in pixels, decaying to 0
};

extern CellCode Board[BoardSide * BoardSide];
extern std::vector<FallingBlock> FallingBlocks;               // oldest first
extern FallingBlock NextBlock;                                // the block that enters next
extern int32_t CurrentBlockIndex;                             // block under control, or -1
extern int32_t ShapeTable[ShapeCount][BlockGrid][BlockGrid];  // [shape][row][column], 1 = filled
extern int32_t ClearMarks[PlayfieldSide * PlayfieldSide];  // points of a cell this pass, a * 21 + b
extern int32_t FillVisited[PlayfieldSide * PlayfieldSide];  // -1 once the flood fill visited a cell

// Board element of cell (a, b), a and b in -1..21.
inline CellCode& BoardCell(int32_t a, int32_t b) {
    return Board[(a + 1) * BoardSide + (b + 1)];
}

// Code read for a cell beyond the ring. A turned block can reach two cells past
// the playfield edge, one past the ring; such a cell counts as occupied like the
// ring itself, and nothing is read outside the Board.
constexpr CellCode BeyondBoardCode = 127;

inline bool InPlayfield(int32_t a, int32_t b) {
    return a >= 0 && a < PlayfieldSide && b >= 0 && b < PlayfieldSide;
}

// Code of cell (a, b) for any a and b: the Board inside -1..21, else BeyondBoardCode.
inline CellCode BoardCodeAt(int32_t a, int32_t b) {
    if (a < -1 || a > PlayfieldSide || b < -1 || b > PlayfieldSide) return BeyondBoardCode;
    return BoardCell(a, b);
}

// True when a filled cell of the block lies over a non-zero cell (ring and
// beyond included) at the block's present origin.
bool BlockOverOccupied(const FallingBlock& block);

// Nearest integer, halves to the even neighbour.
inline int32_t RoundEven(double value) {
    return int32_t(std::nearbyint(value));
}

// The rounded height every test and the renderer use.
inline int32_t RoundedHeight(const FallingBlock& block) {
    return RoundEven(block.height);
}

// An empty playfield inside its border ring, nothing in the air, an empty
// NextBlock and no block under control; the clearing marks zeroed. Part of
// ResetGameState (game/program.h).
void ResetBoard();

// Writes the border codes of the ring around the playfield: sides 101 (b = -1),
// 103 (a = 21), 105 (b = 21), 107 (a = -1) and corners 100, 102, 104, 106.
void WriteBorderRing();

// Reads the 343 built-in shape integers into ShapeTable (shape by shape,
// column by column, row by row), from the list's first item.
void ReadShapeTable();
