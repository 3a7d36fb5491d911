// The keyboard each frame: moves, drop, rotation and quit.
#include "game/blocks.h"
#include "game/key_snapshot.h"
#include "game/program.h"
#include "game/sounds.h"
#include "gfx/platform/platform.h"
#include "sprite/engine.h"

namespace {

constexpr double MoveDelay = 0.1;     // seconds an arrow must be held before a move
constexpr double RotateRepeat = 0.5;  // seconds between turns while Alt is held

// One line of the move table: the keys that must all be held, the origin step
// and the slide offsets set by the move (minus its screen displacement).
struct MoveLine {
    int firstKey, secondKey;  // secondKey 0: a single key
    int32_t stepX, stepY;
    bool setsSlideX, setsSlideY;
    double slideX, slideY;
};

// Pairs first, so that two arrows held together move diagonally on the board.
constexpr MoveLine MoveTable[] = {
    {KeyDown, KeyRight, -1, +1, false, true, 0, -12},
    {KeyDown, KeyLeft, -1, -1, true, false, +24, 0},
    {KeyUp, KeyRight, +1, +1, true, false, -24, 0},
    {KeyUp, KeyLeft, +1, -1, false, true, 0, +12},
    {KeyLeft, 0, 0, -1, true, true, +12, +6},
    {KeyUp, 0, +1, 0, true, true, -12, +6},
    {KeyDown, 0, -1, 0, true, true, +12, -6},
    {KeyRight, 0, 0, +1, true, true, -12, -6},
};

bool Held(int key) {
    return key == 0 || GameKeyHeld(key) != 0;
}

// Takes the first line whose keys are all held; moves only if its target fits.
void TryMove(FallingBlock& block) {
    for (const MoveLine& line : MoveTable) {
        if (!Held(line.firstKey) || !Held(line.secondKey)) continue;
        if (FitsPlayfield(block.x + line.stepX, block.y + line.stepY)) {
            block.x += line.stepX;
            block.y += line.stepY;
            if (line.setsSlideX) block.slideX = line.slideX;
            if (line.setsSlideY) block.slideY = line.slideY;
        }
        return;  // a refused line does not fall back to another
    }
}

}  // namespace

void HandleInput() {
    if (!FallingBlocks.empty()) {
        FallingBlock* block = ControlledBlock();

        const bool arrowHeld = Held(KeyUp) || Held(KeyDown) || Held(KeyLeft) || Held(KeyRight);
        MoveRepeatTimer = arrowHeld ? MoveRepeatTimer + FrameDelta : 0.0;
        if (block != nullptr && MoveRepeatTimer >= MoveDelay && RoundEven(block->slideX) == 0 &&
            RoundEven(block->slideY) == 0)
            TryMove(*block);

        if (Held(KeySpace)) {
            if (DropKeyLatch == 0) {
                DropKeyLatch = -1;
                if (block != nullptr && !BlockOverOccupied(*block)) {
                    block->dropped = -1;
                    PlayEffect(SoundDrop);
                }
            }
        } else {
            DropKeyLatch = 0;
        }

        if (Held(KeyAlt)) {
            RotateRepeatTimer += FrameDelta;
            if (RotateKeyLatch == 0) {
                RotateKeyLatch = -1;
                RotateCurrentBlock();
            }
        } else {
            RotateRepeatTimer = 0;
            RotateKeyLatch = 0;
        }
        if (RotateRepeatTimer >= RotateRepeat) {
            RotateCurrentBlock();
            RotateRepeatTimer = 0;
        }
    }
    if (Held(KeyEscape)) QuitRequested = -1;
}
