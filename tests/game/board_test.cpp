// The board layout, the shape table read from the built-in list, safe reads
// beyond the ring.
#include "rules_fixture.h"

namespace rulestest {
namespace {

class BoardModelTest : public RulesTest {};

TEST_F(BoardModelTest, CellsMapToTheRowByRowLayoutWithStride23) {
    EXPECT_EQ(&BoardCell(0, 0), &Board[24]);
    EXPECT_EQ(&BoardCell(-1, -1), &Board[0]);
    EXPECT_EQ(&BoardCell(21, 21), &Board[528]);
    EXPECT_EQ(&BoardCell(1, 0), &Board[47]);  // a is the row
    EXPECT_EQ(Board[0], 100);
    EXPECT_EQ(Board[22], 106);
    EXPECT_EQ(Board[506], 102);
    EXPECT_EQ(Board[528], 104);
}

TEST_F(BoardModelTest, ShapesHoldTheirCellsInRowColumnOrder) {
    struct Case {
        int shape;
        int cells;
        std::pair<int, int> filled, empty;  // a cell that must be set, one that must not
    };
    // The empty probes are the transposed cells, which the list order would fill
    // if it were read row by row instead of column by column.
    const Case cases[] = {
        {0, 5, {3, 5}, {5, 3}}, {1, 7, {5, 4}, {4, 5}}, {2, 7, {4, 3}, {3, 4}},
        {3, 4, {3, 2}, {2, 3}}, {4, 9, {4, 2}, {5, 2}}, {5, 4, {2, 4}, {4, 2}},
    };
    int total = 0;
    for (const Case& c : cases) {
        int count = 0;
        for (auto& row : ShapeTable[c.shape])
            for (int32_t v : row) count += v;
        EXPECT_EQ(count, c.cells) << "shape " << c.shape;
        EXPECT_EQ(ShapeTable[c.shape][c.filled.first][c.filled.second], 1) << "shape " << c.shape;
        EXPECT_EQ(ShapeTable[c.shape][c.empty.first][c.empty.second], 0) << "shape " << c.shape;
        total += count;
    }
    EXPECT_EQ(total, 36);
    for (auto& row : ShapeTable[6])
        for (int32_t v : row) EXPECT_EQ(v, 0);
}

TEST_F(BoardModelTest, ReadingAgainRestartsAtTheFirstItem) {
    ShapeTable[0][3][1] = 0;
    ShapeTable[6][0][0] = 9;
    ReadShapeTable();
    EXPECT_EQ(ShapeTable[0][3][1], 1);
    EXPECT_EQ(ShapeTable[6][0][0], 0);
}

TEST_F(BoardModelTest, BarOfShapeZeroAtTheStartOriginCoversRowTen) {
    FallingBlock block{};
    block.x = 7;
    block.y = 7;
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) block.cells[r][c] = ShapeTable[0][r][c];
    for (int b = 8; b <= 12; ++b) {
        BoardCell(10, b) = 1;
        EXPECT_TRUE(BlockOverOccupied(block)) << b;
        BoardCell(10, b) = 0;
    }
    BoardCell(10, 7) = BoardCell(10, 13) = BoardCell(9, 10) = BoardCell(11, 10) = 1;
    EXPECT_FALSE(BlockOverOccupied(block));
}

TEST_F(BoardModelTest, CellsBeyondTheRingReadAsOccupiedWithoutTouchingTheBoard) {
    EXPECT_EQ(BoardCodeAt(-1, 5), 107);
    EXPECT_EQ(BoardCodeAt(21, 21), 104);
    for (auto [a, b] : {std::pair{-2, 5}, {22, 5}, {5, -2}, {5, 22}, {-2, -2}, {22, 22}})
        EXPECT_EQ(BoardCodeAt(a, b), BeyondBoardCode) << a << "," << b;
    EXPECT_EQ(BoardCodeAt(0, 0), 0);
    // A turned bar reaching two cells past the edge is over occupied ground.
    EXPECT_TRUE(BlockOverOccupied(MakeBlock(-3, 5, {{1, 3}})));
}

}  // namespace
}  // namespace rulestest
