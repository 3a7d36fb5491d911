// The headless window backend for tests and tools: the window is an array in
// memory, the keyboard holds the keys the caller sets, and the clock stands
// still until the caller moves it, so runs are reproducible.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "gfx/platform/backend.h"
#include "gfx/platform/headless/headless.h"
#include "gfx/platform/platform.h"

namespace {

std::atomic<double> HeadlessClock{100.0};  // seconds; above 1.0 like a real clock
std::mutex KeyboardLock;                   // guards SimulatedKeys against the Presenter
uint8_t SimulatedKeys[128];                // keys the caller holds down
std::atomic<bool> Active{true};            // window activation
// The window's picture, given outside the screen lock (PresentShownRows).
std::mutex WindowLock;
std::vector<uint32_t> WindowPixels(size_t(ScreenWidth) * ScreenHeight,
                                   0);  // guarded by WindowLock
long PresentCount;                      // guarded by WindowLock
std::vector<double> RefreshTimes;       // steady-clock seconds; guarded by the screen lock
std::atomic<void (*)()> PresenterTask;  // run once by the Presenter's next refresh
constexpr size_t RefreshTimesKept = 4096;
WindowShape Shape = DefaultWindowShape;  // no real window: the shape is kept as given

}  // namespace

bool BackendOpenWindow(int, int, const std::string&) {
    return true;
}

void BackendCloseWindow() {}

void BackendPresentRows(const uint32_t* page, int firstRow, int lastRow) {
    std::lock_guard<std::mutex> guard(WindowLock);
    std::copy(page + size_t(firstRow) * ScreenWidth, page + size_t(lastRow + 1) * ScreenWidth,
              WindowPixels.begin() + ptrdiff_t(firstRow) * ScreenWidth);
    ++PresentCount;
}

void BackendShowFrame() {}

// Called once per Presenter refresh: its time is kept for HeadlessRefreshTimes.
void BackendPumpEvents() {
    if (void (*task)() = PresenterTask.exchange(nullptr)) task();
    if (RefreshTimes.size() == RefreshTimesKept) RefreshTimes.erase(RefreshTimes.begin());
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    RefreshTimes.push_back(std::chrono::duration<double>(now).count());
}

bool BackendWindowActive() {
    return Active.load();
}

void BackendReadKeys(uint8_t states[128]) {
    std::lock_guard<std::mutex> guard(KeyboardLock);
    std::copy(std::begin(SimulatedKeys), std::end(SimulatedKeys), states);
}

void SetStartWindowShape(WindowShape shape) {
    Shape = StartWindowShapeOf(shape);
}

WindowShape CurrentWindowShape() {
    return Shape;
}

double ClockSeconds() {
    return HeadlessClock.load();
}

// Real time even though the clock stands still: a wait for a key polls while
// another thread sets it.
void SleepMilliseconds(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetHeadlessClock(double seconds) {
    HeadlessClock = seconds;
}

void AdvanceHeadlessClock(double seconds) {
    double now = HeadlessClock.load();
    while (!HeadlessClock.compare_exchange_weak(now, now + seconds)) {
    }
}

void SetHeadlessKey(int scancode, bool down) {
    if (scancode < 0 || scancode > 127) return;
    {
        std::lock_guard<std::mutex> guard(KeyboardLock);
        SimulatedKeys[scancode] = down ? 1 : 0;
    }
    if (!ScreenIsOpen()) return;
    ScreenRefreshKeysNow();
    if (down) ScreenQueueKeyPressNow();
}

void TapHeadlessKey(int scancode) {
    if (scancode < 0 || scancode > 127 || !ScreenIsOpen()) return;
    if (Active.load()) ScreenKeyWentDownNow(scancode);
    ScreenQueueKeyPressNow();
}

void RequestHeadlessClose() {
    if (ScreenIsOpen()) ScreenCloseRequestedNow();
}

void SetHeadlessActive(bool active) {
    const bool wasActive = Active.exchange(active);
    if (!ScreenIsOpen()) return;
    ScreenRefreshKeysNow();
    if (wasActive && !active) ScreenFocusLostNow();
}

void RunOnHeadlessPresenter(void (*task)()) {
    PresenterTask = task;
}

std::vector<uint32_t> HeadlessWindowPixels() {
    std::lock_guard<std::mutex> guard(WindowLock);
    return WindowPixels;
}

std::vector<double> HeadlessRefreshTimes() {
    return UnderScreenLock([] { return RefreshTimes; });
}

long HeadlessPresentCount() {
    std::lock_guard<std::mutex> guard(WindowLock);
    return PresentCount;
}
