// game/clearing.h — full lines, single-colour groups, points and bursts.
//
// Depends on: game/board.h, game/score.h, game/particles.h, game/projection.h.
#pragma once

#include <cstdint>

void ClearLines();
void MarkConnected(int32_t colour, int32_t a, int32_t b);
