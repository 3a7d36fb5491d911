// Pause and mute.
#include "game/session.h"

#include "game/assets.h"
#include "game/key_snapshot.h"
#include "game/program.h"
#include "game/sounds.h"
#include "gfx/platform/platform.h"
#include "gfx/text.h"
#include "sprite/engine.h"

int32_t GamePaused;
int32_t PauseKeyLatch;
int32_t MuteKeyLatch;

namespace {

bool HeldByPlayer;     // the player's P holds the replay in the window
int32_t HoldKeyLatch;  // -1 while that P is down after it acted

constexpr const char* PauseLine = "PAUSED - press P";
constexpr int PausedPollMs = 10;  // between two looks at the keys while paused

// Runs action once when the key goes down; latch remembers that it has acted.
void OnPress(int key, int32_t& latch, void (*action)()) {
    if (GameKeyHeld(key) == 0) {
        latch = 0;
    } else if (latch == 0) {
        latch = -1;
        action();
    }
}

void TogglePause() {
    if (GamePaused == 0) {
        GamePaused = -1;
        DrawPauseScreen();
    } else {
        GamePaused = 0;
        RestartFrameTiming();  // the next frame has an ordinary length
    }
}

}  // namespace

void ResetSession() {
    GamePaused = PauseKeyLatch = MuteKeyLatch = 0;
    TakeFocusLoss();  // a loss of the focus before (at the game-over message) pauses nothing
}

void HandleSessionKeys() {
    OnPress(KeyM, MuteKeyLatch, ToggleMute);
    OnPress(KeyP, PauseKeyLatch, TogglePause);
}

void PauseGame() {
    if (GamePaused == 0) TogglePause();
}

void PauseOnFocusLoss() {
    // A recorded game holds keys and frame lengths only: a pause that no key
    // made would not come back when the recording plays, and a played-back
    // game, which takes no P from the keyboard, would stay paused for good.
    if (TakeFocusLoss() != 0 && KeySourceMode == KeysLive) PauseGame();
}

bool ReplayHeld() {
    if (!PlaybackInWindow()) return false;
    const bool pressed = KeyHeld(KeyP) != 0;
    if (pressed && HoldKeyLatch == 0) {
        HeldByPlayer = !HeldByPlayer;
        if (HeldByPlayer) DrawPauseScreen();
    }
    HoldKeyLatch = pressed ? -1 : 0;
    if (KeyHeld(KeyEscape) != 0) HeldByPlayer = false;  // the next step stops the replay
    return HeldByPlayer;
}

void RunPausedStep() {
    TakeFocusLoss();  // already paused: a loss of the focus changes nothing
    HandleSessionKeys();
    if (GameKeyHeld(KeyEscape) != 0) QuitRequested = -1;
    if (GamePaused != 0 && QuitRequested == 0) PauseBetweenLooks(PausedPollMs);
}

void DrawPauseScreen() {
    LockScreen();
    uint32_t* pixel = ScreenPixels();
    if (pixel) {
        // Each channel halved: the frame stays readable behind the line.
        for (uint32_t* end = pixel + ScreenWidth * ScreenHeight; pixel != end; ++pixel)
            *pixel = 0xFF000000u | ((*pixel >> 1) & 0x7F7F7Fu);
    }
    const int32_t lineHeight = HudFont ? int32_t(HudFont->height) - 1 : 0;
    DrawText(nullptr, (ScreenWidth - TextWidth(PauseLine, HudFont)) / 2,
             (ScreenHeight - lineHeight) / 2, PauseLine, HudFont);
    UnlockScreen(-1, -1);
}
