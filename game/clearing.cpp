// Full lines and single-colour groups: marks, points, emptied cells and sparks.
#include "game/clearing.h"

#include <algorithm>

#include "game/board.h"
#include "game/particles.h"
#include "game/projection.h"
#include "game/score.h"
#include "game/sounds.h"

namespace {

constexpr int32_t LinePoints = 100;   // per cell of a full line of several colours
constexpr int32_t GroupPoints = 200;  // per cell of a single-colour group
constexpr int32_t BurstCount = 15;    // sparks per cleared cell

struct CellPos {
    int32_t a, b;
};

int32_t& MarkOf(int32_t a, int32_t b) {
    return ClearMarks[a * PlayfieldSide + b];
}

// Scans one line of 21 cells; cellAt(k) gives the k-th cell as (a, b). A full
// line of one colour marks its groups, a full line of several colours marks its
// own cells with LinePoints.
template <typename CellAt>
void ScanLine(CellAt cellAt) {
    bool singleColour = true;
    CellCode previous = 0;
    for (int32_t k = 0; k < PlayfieldSide; ++k) {
        const auto [a, b] = cellAt(k);
        const CellCode code = BoardCell(a, b);
        if (k > 0 && code != previous) singleColour = false;
        if (code == 0) return;
        previous = code;
    }
    for (int32_t k = 0; k < PlayfieldSide; ++k) {
        const auto [a, b] = cellAt(k);
        if (singleColour)
            MarkConnected(previous, a, b);
        else
            MarkOf(a, b) = LinePoints;
    }
}

}  // namespace

void MarkConnected(int32_t colour, int32_t a, int32_t b) {
    if (BoardCell(a, b) != colour) return;
    if (FillVisited[a * PlayfieldSide + b] == -1) return;
    MarkOf(a, b) = GroupPoints;
    FillVisited[a * PlayfieldSide + b] = -1;
    if (a > 0) MarkConnected(colour, a - 1, b);
    if (a < PlayfieldSide - 1) MarkConnected(colour, a + 1, b);
    if (b > 0) MarkConnected(colour, a, b - 1);
    if (b < PlayfieldSide - 1) MarkConnected(colour, a, b + 1);
}

void ClearLines() {
    std::fill(std::begin(ClearMarks), std::end(ClearMarks), 0);
    std::fill(std::begin(FillVisited), std::end(FillVisited), 0);

    for (int32_t b = 0; b < PlayfieldSide; ++b) ScanLine([b](int32_t k) { return CellPos{k, b}; });
    for (int32_t a = 0; a < PlayfieldSide; ++a) ScanLine([a](int32_t k) { return CellPos{a, k}; });

    int32_t highestMark = 0;  // GroupPoints when a single-colour group cleared
    for (int32_t b = 0; b < PlayfieldSide; ++b)
        for (int32_t a = 0; a < PlayfieldSide; ++a) {
            const int32_t mark = MarkOf(a, b);
            if (mark <= 0) continue;
            highestMark = std::max(highestMark, mark);
            const uint32_t colour = CellColours[BoardCell(a, b)];
            BoardCell(a, b) = 0;
            ScoreTable[PlayerEntry].score += mark;
            // From 12 pixels right of and 17 below the cell's settled place.
            SpawnParticles(ProjectX(a, SettledHeight, b) + 12, 0,
                           ProjectY(a, SettledHeight, b) + 17, 5.0, -15.0, 2, int32_t(colour),
                           BurstCount);
        }
    if (highestMark == GroupPoints)
        PlayEffect(SoundGroupClear);
    else if (highestMark > 0)
        PlayEffect(SoundLineClear);
}
