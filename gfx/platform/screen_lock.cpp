// The screen lock: the one mutex under which the game draws, the Presenter
// copies and the key latch is read and written. It is the bottom of the
// platform layer's shared files: the page (screen.cpp), the key latch and the
// console take it, and it calls none of them. For a loop that paces itself
// the end of the program's hold wakes the Presenter (PresentEachFrame).
#include <atomic>
#include <mutex>
#include <thread>

#include "gfx/platform/backend.h"
#include "gfx/platform/platform.h"

namespace {

std::mutex ScreenLock;
// Set while the Presenter waits for the lock. An unlocked mutex goes to
// whichever thread asks first, and a game loop that unlocks and locks again at
// once nearly always asks first, so the program's side steps back while this is
// set and the Presenter keeps its pace.
std::atomic<bool> PresenterWaiting;
std::atomic<std::thread::id> ProgramLockOwner;  // thread that holds the lock via LockScreen
std::atomic<bool> EachFrame;  // PresentEachFrame: each release by the program wakes the Presenter

bool ProgramHoldsLock() {
    return ProgramLockOwner.load() == std::this_thread::get_id();
}

// The game's side of the lock: after the Presenter when it is waiting.
void TakeLockAfterPresenter() {
    PresenterWaiting.wait(true);
    ScreenLock.lock();
}

}  // namespace

void TakeScreenLockForPresenter() {
    PresenterWaiting = true;
    ScreenLock.lock();
    PresenterWaiting = false;
    PresenterWaiting.notify_all();
}

void ReleaseScreenLockForPresenter() {
    ScreenLock.unlock();
}

void LockScreen() {
    if (ProgramHoldsLock()) return;
    TakeLockAfterPresenter();
    ProgramLockOwner = std::this_thread::get_id();
}

void UnlockScreenUnchanged() {
    if (!ProgramHoldsLock()) return;
    ReleaseProgramScreenLock();
}

bool BeginScreenOperation() {
    if (ProgramHoldsLock()) return false;
    TakeLockAfterPresenter();
    return true;
}

void EndScreenOperationUnchanged(bool tookLock) {
    if (tookLock) ScreenLock.unlock();
}

void ReleaseProgramScreenLock() {
    ProgramLockOwner = std::thread::id();
    ScreenLock.unlock();
    // The end of a frame's drawing, however it marked what it drew.
    if (EachFrame.load()) BackendFrameReady();
}

void PresentEachFrame(bool on) {
    EachFrame = on;
}

bool PresentingEachFrame() {
    return EachFrame.load();
}
