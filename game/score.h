// game/score.h — the score table and the end of the game.
//
// Depends on: game/board.h, game/assets.h (HudFont), gfx/text.h, gfx/platform.h.
#pragma once

#include <cstdint>
#include <string>

#include "game/board.h"

constexpr int32_t ScoreEntryCount = 6;   // five table rows and the player's starting slot

struct ScoreEntry {
    std::string name;  // the name shown in the row
    int32_t score;     // the points shown in the row
    double slide;      // vertical drawing offset in pixels; positive draws the row lower
};

extern ScoreEntry ScoreTable[ScoreEntryCount];  // index 0 the best; 5 the player's starting slot
extern int32_t PlayerEntry;                     // index of the player's entry; 5 at start

// Loads the five default names and scores and the player's "You" 0; PlayerEntry = 5.
void LoadDefaultScores();
// Settles the row slides and lets the player's entry climb one row.
void UpdateScoreTable();
// Ends the game when the block lies over occupied cells: message, wait for Esc, quit.
void CheckGameOver(const FallingBlock& block);
