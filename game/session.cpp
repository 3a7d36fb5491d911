// Pause and mute.
#include "game/session.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/controls.h"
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

// The pause picture's texts lie in the sky between the two panels and above
// the board, whose far corner is at row 196: the line centred on row
// PauseLineTop, then one row per action, its label at ListLabelX and what is
// bound to it at ListNamesX.
constexpr int32_t PauseLineTop = 14;
constexpr int32_t ListTop = 36, ListRowSpacing = 14;
constexpr int32_t ListLabelX = 180, ListNamesX = 265;
static_assert(ListTop + GameActionCount * ListRowSpacing <= 196 - 6,
              "the last row ends above the board's far corner");

std::string JoinNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

// The pause line: "press P" names the first key that pauses now.
std::string PauseLineText() {
    const std::vector<std::string> keys = BoundControlNames(ControlKeys, KeyP);
    if (keys.empty() || keys[0] == "P") return PauseLine;
    return "PAUSED - press " + keys[0];
}

// What an action's row says: its keys, then the pad's buttons while a pad is
// connected; the mute row also says whether the sound is on.
std::string BoundText(const GameAction& action) {
    std::string text = JoinNames(BoundControlNames(ControlKeys, action.scancode));
    if (GamepadConnected()) {
        const std::string buttons = JoinNames(BoundControlNames(ControlButtons, action.scancode));
        if (!buttons.empty()) text += " / " + buttons;
    }
    if (action.scancode == KeyM) text += SoundMuted != 0 ? " (now muted)" : " (now on)";
    return text;
}

// Runs action once when the key goes down; latch remembers that it has acted.
void OnPress(int key, int32_t& latch, void (*action)()) {
    if (GameKeyHeld(key) == 0) {
        latch = 0;
    } else if (latch == 0) {
        latch = -1;
        action();
    }
}

std::vector<uint32_t> DimmedPicture;  // the pause picture under its texts, while paused

// The pause line and the list over the dimmed picture, put back first.
void DrawPauseTexts() {
    LockScreen();
    uint32_t* page = ScreenPixels();
    if (page && DimmedPicture.size() == size_t(ScreenWidth) * ScreenHeight)
        std::copy(DimmedPicture.begin(), DimmedPicture.end(), page);
    const std::string line = PauseLineText();
    DrawText(nullptr, (ScreenWidth - TextWidth(line, HudFont)) / 2, PauseLineTop, line, HudFont);
    // An action the platform has no key for (full screen in the page, whose
    // browser keeps F11) gets no row.
    int32_t row = 0;
    for (const GameAction& action : GameActions) {
        const std::string bound = BoundText(action);
        if (bound.empty()) continue;
        const int32_t y = ListTop + row++ * ListRowSpacing;
        DrawText(nullptr, ListLabelX, y, action.label, HudFont);
        DrawText(nullptr, ListNamesX, y, bound, HudFont);
    }
    UnlockScreen(-1, -1);
}

// M: playing or paused; the pause picture says the new state at once.
void ToggleMuteKey() {
    ToggleMute();
    if (GamePaused != 0) DrawPauseTexts();
}

void TogglePause() {
    if (GamePaused == 0) {
        GamePaused = -1;
        DrawPauseScreen();
    } else {
        GamePaused = 0;
        DimmedPicture.clear();
        RestartFrameTiming();  // the next frame has an ordinary length
    }
}

}  // namespace

void ResetSession() {
    GamePaused = PauseKeyLatch = MuteKeyLatch = 0;
    DimmedPicture.clear();
    TakeFocusLoss();  // a loss of the focus before (at the game-over message) pauses nothing
}

void HandleSessionKeys() {
    OnPress(KeyM, MuteKeyLatch, ToggleMuteKey);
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
        const uint32_t* page = ScreenPixels();
        DimmedPicture.assign(page, page + size_t(ScreenWidth) * ScreenHeight);
    }
    DrawPauseTexts();  // under the lock taken here, which it releases
}
