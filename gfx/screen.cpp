// The shared half of the platform layer: the ScreenPage, the changed-row
// flags, the screen lock, the key states and the Presenter thread. The window
// itself comes from the backend (gfx/backend.h).
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gfx/backend.h"
#include "gfx/platform.h"

namespace {

alignas(64) uint32_t Page[ScreenWidth * ScreenHeight];  // the ScreenPage
bool ChangedRows[ScreenHeight];                         // rows to copy to the window
uint8_t KeyStates[128];                                 // 1 while the key is down
uint8_t KeysWentDown[128];  // 1 for a key that went down since the last key refresh
uint8_t TapsShown[128];     // refreshes a published key-down still stays published
bool KeysRead[128];         // KeyHeld asked about the key since the last key refresh
bool KeyPressedFlag;        // a key press or close request is queued
bool CloseFlag;             // a close request is queued

std::mutex ScreenLock;
// Set while the Presenter waits for the lock. An unlocked mutex goes to
// whichever thread asks first, and a game loop that unlocks and locks again at
// once nearly always asks first, so the program's side steps back while this is
// set and the Presenter keeps its pace.
std::atomic<bool> PresenterWaiting;
std::atomic<std::thread::id> ProgramLockOwner;  // thread that holds the lock via LockScreen
std::atomic<bool> PageOpen;
std::atomic<bool> PresenterStop;
std::thread Presenter;

std::vector<void (*)()> ExitHandlers;

constexpr int PresentPeriodMs = 10;
// A key-down stays published until the game has asked about that key, or has
// asked about other keys during this many refreshes: a tap is seen by a game
// frame longer than the refresh period, or by a game thread the system keeps
// waiting, yet a tap the game was not looking for is not found much later.
constexpr uint8_t TapRefreshes = 10;

bool ProgramHoldsLock() {
    return ProgramLockOwner.load() == std::this_thread::get_id();
}

// The game's side of the lock: after the Presenter when it is waiting.
void TakeLockAfterPresenter() {
    PresenterWaiting.wait(true);
    ScreenLock.lock();
}

void TakeLockForPresenter() {
    PresenterWaiting = true;
    ScreenLock.lock();
    PresenterWaiting = false;
    PresenterWaiting.notify_all();
}

// Publishes the keys the window reports down, plus every key that went down
// since the last refresh even if it is up again by now; such a key-down stays
// published until the game has asked about the key (see TapRefreshes). Lock held.
void RefreshKeyStates() {
    if (BackendWindowActive()) {
        BackendReadKeys(KeyStates);
        const bool gameAsked =
            std::find(std::begin(KeysRead), std::end(KeysRead), true) != std::end(KeysRead);
        for (int key = 0; key < 128; ++key) {
            if (KeysWentDown[key])
                TapsShown[key] = TapRefreshes;
            else if (TapsShown[key] && gameAsked && (KeysRead[key] || --TapsShown[key] == 0))
                TapsShown[key] = 0;
            if (TapsShown[key]) KeyStates[key] = 1;
        }
    } else {
        std::fill(std::begin(KeyStates), std::end(KeyStates), uint8_t(0));
        std::fill(std::begin(TapsShown), std::end(TapsShown), uint8_t(0));
    }
    std::fill(std::begin(KeysWentDown), std::end(KeysWentDown), uint8_t(0));
    std::fill(std::begin(KeysRead), std::end(KeysRead), false);
}

// Copies the span of changed rows to the window and clears the flags. Lock held.
void PresentChangedRows() {
    int first = -1, last = -1;
    for (int row = 0; row < ScreenHeight; ++row) {
        if (ChangedRows[row]) {
            if (first < 0) first = row;
            last = row;
        }
    }
    if (first < 0) return;
    BackendPresentRows(Page, first, last);
    std::fill(std::begin(ChangedRows), std::end(ChangedRows), false);
}

void PresenterLoop() {
    const auto period = std::chrono::milliseconds(PresentPeriodMs);
    auto next = std::chrono::steady_clock::now();
    while (!PresenterStop.load()) {
        TakeLockForPresenter();
        PresentChangedRows();
        RefreshKeyStates();
        BackendPumpEvents();
        ScreenLock.unlock();
        BackendShowFrame();
        // The period runs from one refresh to the next, so the time spent
        // waiting for the lock is not added to it; a late refresh starts the
        // count again rather than hurrying to catch up.
        next = std::max(next + period, std::chrono::steady_clock::now());
        std::this_thread::sleep_until(next);
    }
}

// File name of the running program without directory and last extension.
std::string ProgramName() {
    std::string name = ExecutablePath();
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name.empty() ? std::string("isoblocks") : name;
}

}  // namespace

std::string ExecutablePath() {
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) return std::string();
    return std::string(buffer.data(), size_t(length));
}

int OpenScreen(int width, int height, int bits, int pages, bool /*windowed*/) {
    if (width <= 0 || height <= 0 || width > ScreenWidth || height > ScreenHeight) return 1;
    if (bits != 32 || pages < 1 || PageOpen.load()) return 1;
    std::fill(std::begin(Page), std::end(Page), 0xFF000000u);
    std::fill(std::begin(ChangedRows), std::end(ChangedRows), true);
    std::fill(std::begin(KeyStates), std::end(KeyStates), uint8_t(0));
    std::fill(std::begin(KeysWentDown), std::end(KeysWentDown), uint8_t(0));
    std::fill(std::begin(TapsShown), std::end(TapsShown), uint8_t(0));
    KeyPressedFlag = false;
    CloseFlag = false;
    ConsoleReset();

    // The window is made on the Presenter thread, which owns it from then on.
    std::mutex startMutex;
    std::condition_variable started;
    int startResult = -1;
    PresenterStop = false;
    Presenter = std::thread([&, width, height] {
        const bool ok = BackendOpenWindow(width, height, ProgramName());
        {
            // Notified under the mutex: the waiting thread owns the condition
            // variable and may destroy it as soon as it sees the result.
            std::lock_guard<std::mutex> guard(startMutex);
            startResult = ok ? 0 : 1;
            started.notify_one();
        }
        if (!ok) return;
        PresenterLoop();
        BackendCloseWindow();
    });
    std::unique_lock<std::mutex> wait(startMutex);
    started.wait(wait, [&] { return startResult >= 0; });
    if (startResult != 0) {
        wait.unlock();
        Presenter.join();
        return 1;
    }
    PageOpen = true;
    // A program that returns from main instead of calling EndProgram still
    // stops the Presenter before the thread object is destroyed.
    static const bool registered = [] { return std::atexit(CloseScreen) == 0; }();
    (void)registered;
    return 0;
}

void CloseScreen() {
    if (!PageOpen.load()) return;
    PresenterStop = true;
    if (ProgramHoldsLock()) UnlockScreen(1, 0);
    if (Presenter.joinable()) Presenter.join();
    PageOpen = false;
}

bool ScreenIsOpen() {
    return PageOpen.load();
}

uint32_t* ScreenPixels() {
    return PageOpen.load() ? Page : nullptr;
}

void LockScreen() {
    if (ProgramHoldsLock()) return;
    TakeLockAfterPresenter();
    ProgramLockOwner = std::this_thread::get_id();
}

void UnlockScreen(int firstRow, int lastRow) {
    if (lastRow < 0) lastRow = ScreenHeight - 1;
    if (firstRow < 0) firstRow = 0;
    const bool held = ProgramHoldsLock();
    if (!held) TakeLockAfterPresenter();
    if (firstRow <= lastRow && lastRow < ScreenHeight) {
        std::fill(ChangedRows + firstRow, ChangedRows + lastRow + 1, true);
    }
    ProgramLockOwner = std::thread::id();
    ScreenLock.unlock();
}

bool BeginScreenOperation() {
    if (ProgramHoldsLock()) return false;
    TakeLockAfterPresenter();
    return true;
}

void EndScreenOperation(bool tookLock, int firstRow, int lastRow) {
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, ScreenHeight - 1);
    if (firstRow <= lastRow) std::fill(ChangedRows + firstRow, ChangedRows + lastRow + 1, true);
    if (tookLock) ScreenLock.unlock();
}

void EndScreenOperationUnchanged(bool tookLock) {
    if (tookLock) ScreenLock.unlock();
}

int KeyHeld(int scancode) {
    if (scancode < 0 || scancode > 127) return 0;
    const bool took = BeginScreenOperation();
    const bool down = KeyStates[scancode] != 0;
    KeysRead[scancode] = true;
    EndScreenOperationUnchanged(took);
    return down ? -1 : 0;
}

int TakeCloseRequest() {
    const bool took = BeginScreenOperation();
    const bool requested = CloseFlag;
    CloseFlag = false;
    EndScreenOperationUnchanged(took);
    return requested ? -1 : 0;
}

void WaitForKey() {
    while (PageOpen.load()) {
        const bool took = BeginScreenOperation();
        const bool pressed = KeyPressedFlag;
        KeyPressedFlag = false;
        if (pressed) CloseFlag = false;  // a close request in the wait is that key press
        EndScreenOperationUnchanged(took);
        if (pressed) return;
        SleepMilliseconds(50);
    }
}

void SleepMilliseconds(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void AddExitHandler(void (*handler)()) {
    ExitHandlers.push_back(handler);
}

void EndProgram(int code) {
    // A failure between LockScreen and UnlockScreen ends the program with the
    // lock held; the Presenter needs it to deliver the key a handler waits for.
    if (ProgramHoldsLock()) UnlockScreen(1, 0);
    // Handlers may register others or end the program again; take each one off first.
    while (!ExitHandlers.empty()) {
        void (*handler)() = ExitHandlers.back();
        ExitHandlers.pop_back();
        handler();
    }
    CloseScreen();
    std::fflush(stdout);
    std::exit(code);
}

void ScreenActivationChanged() {
    std::fill(std::begin(KeyStates), std::end(KeyStates), uint8_t(0));
    std::fill(std::begin(KeysWentDown), std::end(KeysWentDown), uint8_t(0));
    std::fill(std::begin(TapsShown), std::end(TapsShown), uint8_t(0));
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

void ScreenRefreshKeysNow() {
    const bool took = BeginScreenOperation();
    RefreshKeyStates();
    EndScreenOperationUnchanged(took);
}

void ScreenKeyWentDownNow(int scancode) {
    const bool took = BeginScreenOperation();
    ScreenKeyWentDown(scancode);
    EndScreenOperationUnchanged(took);
}

void ScreenCloseRequestedNow() {
    const bool took = BeginScreenOperation();
    ScreenCloseRequested();
    EndScreenOperationUnchanged(took);
}

void ScreenQueueKeyPressNow() {
    const bool took = BeginScreenOperation();
    KeyPressedFlag = true;
    EndScreenOperationUnchanged(took);
}

void ScreenPresentNow() {
    const bool took = BeginScreenOperation();
    PresentChangedRows();
    EndScreenOperationUnchanged(took);
}
