// The score table: defaults, the player's climb, and the end of the game.
#include "game/score.h"

#include <cmath>

#include "game/assets.h"
#include "game/key_snapshot.h"
#include "game/program.h"
#include "game/sounds.h"
#include "gfx/platform/platform.h"
#include "gfx/text.h"
#include "sprite/engine.h"

// Constructed before the entry runs, so the names are valid strings from the start.
ScoreEntry ScoreTable[ScoreEntryCount];
int32_t PlayerEntry;

namespace {

constexpr double SlideRate = 18.0;  // pixels per second
constexpr int GameOverPollMs = 10;  // pause between two polls of the keys while the message shows
constexpr int32_t MessageLineStep = 18;  // pixels from the message's line to the one below

struct DefaultEntry {
    const char* name;
    int32_t score;
};
constexpr DefaultEntry DefaultScores[ScoreEntryCount] = {
    {"Name1", 25000}, {"Name2", 15000}, {"Name3", 10000},
    {"Name4", 5000},  {"Name5", 1000},  {"You", 0},
};

}  // namespace

void ResetScoreTable() {
    for (ScoreEntry& entry : ScoreTable) entry.slide = 0;
}

void LoadDefaultScores() {
    for (int32_t i = 0; i < ScoreEntryCount; ++i) {
        ScoreTable[i].name = DefaultScores[i].name;
        ScoreTable[i].score = DefaultScores[i].score;
    }
    PlayerEntry = PlayerStartEntry;
}

void ReleaseScoreNames() {
    for (int32_t i = ScoreEntryCount - 1; i >= 0; --i) {
        ScoreTable[i].name.clear();
        ScoreTable[i].name.shrink_to_fit();
    }
}

void UpdateScoreTable() {
    for (ScoreEntry& entry : ScoreTable) {
        // A positive slide below 1 stays (its floor is 0); a negative one always reaches 0.
        if (std::floor(entry.slide) > 0) {
            entry.slide -= SlideRate * FrameDelta;
            if (entry.slide < 0) entry.slide = 0;
        } else if (std::floor(entry.slide) < 0) {
            entry.slide += SlideRate * FrameDelta;
            if (entry.slide > 0) entry.slide = 0;
        }
    }

    const int32_t p = PlayerEntry;
    if (p <= 0 || p >= ScoreEntryCount) return;
    if (std::floor(ScoreTable[p].slide) != 0 || ScoreTable[p].score <= ScoreTable[p - 1].score)
        return;
    if (p == PlayerStartEntry) {
        // Entering the table: the fifth row is replaced in place, without a slide.
        ScoreTable[p - 1].name = ScoreTable[p].name;
        ScoreTable[p - 1].score = ScoreTable[p].score;
    } else {
        std::swap(ScoreTable[p - 1].name, ScoreTable[p].name);
        std::swap(ScoreTable[p - 1].score, ScoreTable[p].score);
        // Both rows start at their old places and slide into their new ones.
        ScoreTable[p - 1].slide = ScoreRowSpacing;  // the player's row, from below
        ScoreTable[p].slide = -ScoreRowSpacing;     // the passed row, from above
    }
    PlayerEntry = p - 1;
    PlayEffect(SoundClimb);
}

void CheckGameOver(const FallingBlock& block, void (*gameOverShown)()) {
    if (!BlockOverOccupied(block)) return;
    // Drawn outside the frame's lock: DrawText takes the lock for itself.
    DrawText(nullptr, 250, 270, "GAME OVER.. Press ESC", HudFont);
    DrawText(nullptr, 250, 270 + MessageLineStep, "Enter: play again", HudFont);
    PlayEffect(SoundGameOver);
    if (gameOverShown) gameOverShown();
    // No lock is held between polls, so the Presenter keeps the window serviced
    // and the key states fresh; the pause keeps the wait from burning a core.
    // The window's close button means Esc here as everywhere in play; it is
    // taken here, so a new game never finds it queued and ends at once.
    for (;;) {
        LookAtKeys();
        if (GameKeyHeld(KeyEscape) != 0 || TakeCloseRequest() != 0) {
            QuitRequested = -1;
            return;
        }
        if (GameKeyHeld(KeyEnter) != 0) {
            PlayAgainRequested = -1;  // the new game starts once this frame is over
            return;
        }
        PauseBetweenLooks(GameOverPollMs);
    }
}
