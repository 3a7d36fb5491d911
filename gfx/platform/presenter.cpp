// The Presenter thread: opens the window, then copies the page's changed parts
// to it about every 10 ms (or, for a loop that paces itself, each frame as
// soon as it is drawn), services the window and refreshes the key states,
// until the screen is closed. OpenScreen and CloseScreen start and stop it. Backends
// whose window lives on the game's thread leave this file out and supply
// OpenScreen and CloseScreen themselves (gfx/platform/backend.h).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "gfx/platform/backend.h"
#include "gfx/platform/platform.h"

namespace {

constexpr int PresentPeriodMs = 10;

std::atomic<bool> PresenterStop;
std::thread Presenter;

// One refresh: the page's changed parts are taken, the window's events
// handled and then the key states refreshed, all under the lock, so a key
// that came in with this refresh's events reaches the game at once; the
// changed rows go to the window after the lock is given back.
void PresentChanges() {
    TakeScreenLockForPresenter();
    const ShownRows rows = TakeChangedParts();
    BackendPumpEvents();
    RefreshKeyStates();
    ReleaseScreenLockForPresenter();
    PresentShownRows(rows);
    BackendShowFrame();
}

void PresenterLoop() {
    const auto period = std::chrono::milliseconds(PresentPeriodMs);
    auto next = std::chrono::steady_clock::now();
    while (!PresenterStop.load()) {
        PresentChanges();
        if (PresentingEachFrame()) {
            // A loop that paces itself: its next frame (BackendFrameReady) or
            // the window's next event ends the wait; the period only bounds
            // it, so that a stop is seen.
            BackendWaitForEvents(PresentPeriodMs);
            continue;
        }
        // The period runs from one refresh to the next, so the time spent
        // waiting for the lock is not added to it; a late refresh starts the
        // count again rather than hurrying to catch up.
        next = std::max(next + period, std::chrono::steady_clock::now());
        std::this_thread::sleep_until(next);
    }
}

}  // namespace

ScreenStatus OpenScreen(int width, int height, int bits, int pages, bool /*windowed*/) {
    if (const ScreenStatus refused = PrepareScreenPage(width, height, bits, pages)) return refused;
    ResetKeyLatch();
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
        return ScreenNoWindow;
    }
    SetScreenOpen(true);
    // A program that returns from main instead of calling EndProgram still
    // stops the Presenter before the thread object is destroyed.
    static const bool registered = [] { return std::atexit(CloseScreen) == 0; }();
    (void)registered;
    return ScreenOpened;
}

void CloseScreen() {
    if (!ScreenIsOpen()) return;
    PresenterStop = true;
    UnlockScreenUnchanged();
    if (Presenter.get_id() == std::this_thread::get_id()) {
        // The process is ending from the Presenter thread itself (a library it
        // called ended it): a thread cannot wait for its own end, so it is
        // let go and ends with the process.
        Presenter.detach();
    } else if (Presenter.joinable()) {
        Presenter.join();
    }
    SetScreenOpen(false);
}
