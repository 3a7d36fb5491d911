// Making, entering, sinking, releasing and landing blocks; turning; the speed ramps.
#include "game/blocks.h"

#include <algorithm>
#include <cmath>

#include "game/score.h"
#include "game/sounds.h"
#include "gfx/random.h"
#include "sprite/engine.h"

int32_t Fallspeed;
int32_t NextBlockSpeed;
double SpawnCountdown;
double FallspeedTimer;
double NextBlockSpeedTimer;
double MoveRepeatTimer;
double RotateRepeatTimer;
int32_t DropKeyLatch;
int32_t RotateKeyLatch;

namespace {

// A block enters with its grid centred on the playfield.
constexpr int32_t EntryOrigin = (PlayfieldSide - BlockGrid) / 2;
constexpr double EntryHeight = -250.0;      // pixels; 256 above the settled place
constexpr int32_t ReleaseHeight = -6;       // rounded height at which the oldest block is released
constexpr int32_t DroppedSpeedFactor = 20;  // a dropped or released block sinks this much faster
constexpr double EmptyBoardWait = 1.0;      // seconds; longest wait for a block on an empty board
constexpr double SlideXRate = 100.0;        // pixels per second
constexpr double SlideYRate = 50.0;         // pixels per second
constexpr double FallspeedPeriod = 180.0;   // seconds between two rises of Fallspeed
constexpr int32_t FallspeedCap = 30;
constexpr double NextBlockSpeedPeriod = 90.0;  // seconds between two falls of NextBlockSpeed
constexpr int32_t NextBlockSpeedFloor = 3;

// Moves value toward 0 by step without passing it.
double Settle(double value, double step) {
    if (value < 0) {
        value += step;
        if (value > 0) value = 0;
    }
    if (value > 0) {
        value -= step;
        if (value < 0) value = 0;
    }
    return value;
}

// Moves a block that sticks out of the playfield back by at most one cell per axis.
void KeepOnPlayfield(FallingBlock& block) {
    bool lowX = false, highX = false, lowY = false, highY = false;
    for (int32_t r = 0; r < BlockGrid; ++r)
        for (int32_t c = 0; c < BlockGrid; ++c) {
            if (block.cells[r][c] == 0) continue;
            lowX = lowX || block.x + r < 0;
            highX = highX || block.x + r > PlayfieldSide - 1;
            lowY = lowY || block.y + c < 0;
            highY = highY || block.y + c > PlayfieldSide - 1;
        }
    if (lowX && lowY) {
        ++block.x, ++block.y;
    } else if (highX && lowY) {
        --block.x, ++block.y;
    } else if (lowX && highY) {
        ++block.x, --block.y;
    } else if (highX && highY) {
        --block.x, --block.y;
    } else if (lowY) {
        ++block.y;
    } else if (highY) {
        --block.y;
    } else if (lowX) {
        ++block.x;
    } else if (highX) {
        --block.x;
    }
}

// Writes the landing block's cells into the Board. A cell still off the playfield
// (only after a frame so long that the correction has not caught up) is skipped:
// the ring keeps its codes and nothing is written beyond it. Such a cell lies over
// the ring or beyond, so the game-over test of the same frame has already ended
// the game.
void Land(const FallingBlock& block) {
    for (int32_t r = 0; r < BlockGrid; ++r)
        for (int32_t c = 0; c < BlockGrid; ++c) {
            const int32_t a = block.x + r, b = block.y + c;
            if (block.cells[r][c] != 0 && InPlayfield(a, b))
                BoardCell(a, b) = CellCode(block.cells[r][c]);
        }
}

}  // namespace

void ResetBlockControl() {
    Fallspeed = NextBlockSpeed = 0;
    SpawnCountdown = 0;
    FallspeedTimer = NextBlockSpeedTimer = MoveRepeatTimer = RotateRepeatTimer = 0;
    DropKeyLatch = RotateKeyLatch = 0;
}

void MakeNextBlock() {
    const int32_t shape = int32_t(std::floor(NextRandom() * PlayableShapeCount));
    const int32_t colour = int32_t(std::floor(NextRandom() * ColourCount)) + 1;
    for (int32_t r = 0; r < BlockGrid; ++r)
        for (int32_t c = 0; c < BlockGrid; ++c)
            NextBlock.cells[r][c] = ShapeTable[shape][r][c] != 0 ? colour : 0;
    constexpr int32_t Last = BlockGrid - 1;
    if (std::floor(NextRandom() * 2) != 0)
        for (int32_t r = 0; r < BlockGrid; ++r)
            for (int32_t c = 0; c < BlockGrid / 2; ++c)
                std::swap(NextBlock.cells[r][c], NextBlock.cells[r][Last - c]);
    if (std::floor(NextRandom() * 2) != 0)
        for (int32_t r = 0; r < BlockGrid / 2; ++r)
            for (int32_t c = 0; c < BlockGrid; ++c)
                std::swap(NextBlock.cells[r][c], NextBlock.cells[Last - r][c]);
    NextBlock.dropped = 0;
    NextBlock.x = EntryOrigin;
    NextBlock.y = EntryOrigin;
    NextBlock.height = EntryHeight;
    NextBlock.slideX = 0;
    NextBlock.slideY = 0;
}

void AdvanceHeight(FallingBlock& block, int32_t speed) {
    block.height += speed * FrameDelta;
}

void UpdateBlocks(void (*gameOverShown)()) {
    for (FallingBlock& block : FallingBlocks) KeepOnPlayfield(block);

    SpawnCountdown -= FrameDelta;
    if (FallingBlocks.empty() && SpawnCountdown > EmptyBoardWait) SpawnCountdown = EmptyBoardWait;
    if (SpawnCountdown < 0) {
        FallingBlock entering = NextBlock;
        entering.slideX = 0;
        entering.slideY = 0;
        FallingBlocks.push_back(entering);
        MakeNextBlock();
        SpawnCountdown = NextBlockSpeed;  // the overshoot below 0 is discarded
    }

    for (FallingBlock& block : FallingBlocks) {
        AdvanceHeight(block, block.dropped != 0 ? Fallspeed * DroppedSpeedFactor : Fallspeed);
        block.slideX = Settle(block.slideX, SlideXRate * FrameDelta);
        block.slideY = Settle(block.slideY, SlideYRate * FrameDelta);
    }

    if (FallingBlocks.empty()) {
        CurrentBlockIndex = -1;
        return;
    }
    FallingBlock& oldest = FallingBlocks.front();
    if (RoundedHeight(oldest) >= ReleaseHeight) {
        oldest.dropped = -1;
        CheckGameOver(oldest, gameOverShown);
    }
    if (RoundedHeight(oldest) >= SettledHeight) {
        Land(oldest);
        PlayEffect(SoundLand);
        FallingBlocks.erase(FallingBlocks.begin());
    }

    CurrentBlockIndex = -1;
    for (size_t i = 0; i < FallingBlocks.size(); ++i)
        if (FallingBlocks[i].dropped == 0) {
            CurrentBlockIndex = int32_t(i);
            break;
        }
}

void RampSpeeds() {
    FallspeedTimer += FrameDelta;
    if (FallspeedTimer >= FallspeedPeriod) {
        Fallspeed = std::min(Fallspeed + 1, FallspeedCap);
        FallspeedTimer = 0;
    }
    NextBlockSpeedTimer += FrameDelta;
    if (NextBlockSpeedTimer >= NextBlockSpeedPeriod) {
        NextBlockSpeed = std::max(NextBlockSpeed - 1, NextBlockSpeedFloor);
        NextBlockSpeedTimer = 0;
    }
}

FallingBlock* ControlledBlock() {
    if (CurrentBlockIndex < 0 || size_t(CurrentBlockIndex) >= FallingBlocks.size()) return nullptr;
    return &FallingBlocks[size_t(CurrentBlockIndex)];
}

bool FitsPlayfield(int32_t originX, int32_t originY) {
    const FallingBlock* block = ControlledBlock();
    if (block == nullptr) return false;
    for (int32_t r = 0; r < BlockGrid; ++r)
        for (int32_t c = 0; c < BlockGrid; ++c)
            if (block->cells[r][c] != 0 && !InPlayfield(originX + r, originY + c)) return false;
    return true;
}

void RotateCurrentBlock() {
    FallingBlock* block = ControlledBlock();
    if (block == nullptr) return;
    int32_t old[BlockGrid][BlockGrid];
    std::copy(&block->cells[0][0], &block->cells[0][0] + BlockGrid * BlockGrid, &old[0][0]);
    for (int32_t r = 0; r < BlockGrid; ++r)
        for (int32_t c = 0; c < BlockGrid; ++c) block->cells[r][c] = old[c][BlockGrid - 1 - r];
    PlayEffect(SoundTurn);
}
