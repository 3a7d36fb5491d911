// game/clearing.h — full lines, single-colour groups, points and bursts.
//
// Depends on: game/board.h, game/score.h, game/particles.h, game/projection.h.
#pragma once

#include <cstdint>

// Step 2 of the frame: clears every full line and the single-colour groups it
// touches, adds their points to the player's entry and starts a burst per cell.
void ClearLines();
// Flood fill from (a, b): gives every unvisited cell of this colour connected
// to it the group's points.
void MarkConnected(int32_t colour, int32_t a, int32_t b);
