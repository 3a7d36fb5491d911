// The key latch: the key states the game reads, the taps between two
// refreshes of them, the key-pressed flag of WaitForKey, the close request
// and the loss of the window's focus. The window's events come in through the Screen* calls of
// gfx/platform/backend.h; everything here is guarded by the screen lock.
#include <algorithm>
#include <atomic>

#include "gfx/platform/backend.h"
#include "gfx/platform/platform.h"

namespace {

uint8_t KeyStates[128];     // 1 while the key is down
uint8_t KeysWentDown[128];  // 1 for a key that went down since the last key refresh
uint8_t TapsShown[128];     // refreshes a published key-down still stays published
bool KeysRead[128];         // KeyHeld asked about the key since the last key refresh
bool KeyPressedFlag;        // a key press or close request is queued
bool CloseFlag;             // a close request is queued
bool FocusLossFlag;         // the window lost the focus or was minimised since the game looked
// A signal asked the program to end. Set by a signal handler, which may run on
// any thread: a lock-free atomic, not under the lock.
std::atomic<bool> EndSignalFlag{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// -1 if a signal asked the program to end since the last look; clears it.
int TakeEndSignal() {
    return EndSignalFlag.exchange(false) ? -1 : 0;
}

// A key-down stays published until the game has asked about that key, or has
// asked about other keys during this many refreshes: a tap is seen by a game
// frame longer than the refresh period, or by a game thread the system keeps
// waiting, yet a tap the game was not looking for is not found much later.
constexpr uint8_t TapRefreshes = 10;

constexpr int KeyWaitPollMs = 50;

// -1 if the flag was set, else 0; clears it.
int TakeFlag(bool* flag) {
    const bool was = *flag;
    *flag = false;
    return was ? -1 : 0;
}

void ClearKeyStates() {
    std::fill(std::begin(KeyStates), std::end(KeyStates), uint8_t(0));
    std::fill(std::begin(KeysWentDown), std::end(KeysWentDown), uint8_t(0));
    std::fill(std::begin(TapsShown), std::end(TapsShown), uint8_t(0));
}

}  // namespace

void ResetKeyLatch() {
    ClearKeyStates();
    std::fill(std::begin(KeysRead), std::end(KeysRead), false);
    KeyPressedFlag = false;
    CloseFlag = false;
    FocusLossFlag = false;
}

void RefreshKeyStates() {
    if (BackendWindowActive()) {
        BackendReadKeys(KeyStates);
        const bool gameAsked =
            std::find(std::begin(KeysRead), std::end(KeysRead), true) != std::end(KeysRead);
        for (int key = 0; key < 128; ++key) {
            if (KeysWentDown[key]) {
                TapsShown[key] = TapRefreshes;
            } else if (TapsShown[key] != 0 && gameAsked) {
                // Asked about this key, the game has seen its tap; asked only
                // about others, one refresh fewer is left to it.
                TapsShown[key] = KeysRead[key] ? 0 : uint8_t(TapsShown[key] - 1);
            }
            if (TapsShown[key]) KeyStates[key] = 1;
        }
    } else {
        std::fill(std::begin(KeyStates), std::end(KeyStates), uint8_t(0));
        std::fill(std::begin(TapsShown), std::end(TapsShown), uint8_t(0));
    }
    std::fill(std::begin(KeysWentDown), std::end(KeysWentDown), uint8_t(0));
    std::fill(std::begin(KeysRead), std::end(KeysRead), false);
}

int KeyHeld(int scancode) {
    if (scancode < 0 || scancode > 127) return 0;
    return UnderScreenLock([scancode] {
        KeysRead[scancode] = true;
        return KeyStates[scancode] != 0 ? -1 : 0;
    });
}

int TakeCloseRequest() {
    const int closed = UnderScreenLock([] { return TakeFlag(&CloseFlag); });
    return TakeEndSignal() != 0 ? -1 : closed;
}

int TakeFocusLoss() {
    return UnderScreenLock([] { return TakeFlag(&FocusLossFlag); });
}

void WaitForKey() {
    while (ScreenIsOpen()) {
        const bool pressed = UnderScreenLock([] {
            if (TakeFlag(&KeyPressedFlag) == 0) return false;
            CloseFlag = false;  // a close request in the wait is that key press
            return true;
        });
        if (pressed || TakeEndSignal() != 0) return;
        SleepMilliseconds(KeyWaitPollMs);
    }
}

void ScreenActivationChanged() {
    ClearKeyStates();
}

void ScreenFocusLost() {
    ClearKeyStates();
    FocusLossFlag = true;
}

void ScreenKeyWentDown(int scancode) {
    if (scancode >= 0 && scancode < 128) KeysWentDown[scancode] = 1;
}

void ScreenKeyPressed() {
    KeyPressedFlag = true;
}

void ScreenCloseRequested() {
    CloseFlag = true;
    KeyPressedFlag = true;
}

void ScreenEndSignalled() {
    EndSignalFlag = true;
}

void ScreenRefreshKeysNow() {
    UnderScreenLock(RefreshKeyStates);
}

void ScreenKeyWentDownNow(int scancode) {
    UnderScreenLock([scancode] { ScreenKeyWentDown(scancode); });
}

void ScreenCloseRequestedNow() {
    UnderScreenLock(ScreenCloseRequested);
}

void ScreenFocusLostNow() {
    UnderScreenLock(ScreenFocusLost);
}

void ScreenQueueKeyPressNow() {
    UnderScreenLock(ScreenKeyPressed);
}
