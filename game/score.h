// game/score.h — the score table and the end of the game.
//
// Points are counted by ClearLines (game/clearing.cpp), which adds them to the
// player's entry; the table is drawn by DrawDisplays (game/displays.cpp). This
// module lets the player's entry climb and ends the game.
//
// Depends on: game/board.h, game/assets.h (HudFont), gfx/text.h, gfx/platform/platform.h.
#pragma once

#include <cstdint>
#include <string>

#include "game/board.h"

constexpr int32_t ScoreEntryCount = 6;  // five table rows and the player's starting slot
constexpr int32_t PlayerStartEntry = ScoreEntryCount - 1;  // that slot, below the table's rows
constexpr int32_t ScoreRowSpacing = 18;  // pixels between two rows of the table, drawn or sliding

struct ScoreEntry {
    std::string name;  // the name shown in the row
    int32_t score;     // the points shown in the row
    double slide;      // vertical drawing offset in pixels; positive draws the row lower
};

// Index 0 the best; PlayerStartEntry the player's starting slot.
extern ScoreEntry ScoreTable[ScoreEntryCount];
extern int32_t PlayerEntry;  // index of the player's entry; PlayerStartEntry at start

// Every row at rest (slide 0); the names and scores are NewGame's to load.
// Part of ResetGameState (game/program.h).
void ResetScoreTable();
// Loads the five default names and scores and the player's "You" 0, in
// PlayerStartEntry.
void LoadDefaultScores();
// Exit handler: releases the six names, the player's starting entry first.
void ReleaseScoreNames();
// Settles the row slides and lets the player's entry climb one row.
void UpdateScoreTable();
// Ends the game when a filled cell of the block lies over a non-zero cell (ring
// and beyond included): draws "GAME OVER.. Press ESC" and below it "Enter: play
// again", waits until Esc or Enter is held or the window is asked to close,
// then sets QuitRequested (Esc, or the close request, which the wait takes)
// or PlayAgainRequested (Enter). Called every frame from the oldest block's release on.
// gameOverShown, when given, is called with the message on screen, before the
// wait: a replay keeps its picture of the message there (FrameHooks, game/program.h).
void CheckGameOver(const FallingBlock& block, void (*gameOverShown)() = nullptr);
