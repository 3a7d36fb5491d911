// The headless window backend for tests and tools: the window is an array in
// memory, the keyboard holds the keys the caller sets, and the clock stands
// still until the caller moves it, so runs are reproducible.
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iterator>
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
// A frame drawn while the Presenter presents each frame: ends its wait.
std::mutex WakeLock;
std::condition_variable WakeUp;
bool FrameWaiting;                      // guarded by WakeLock
std::atomic<bool> PadConnected{false};  // SetHeadlessGamepad

// The keys and buttons this backend names, for the key table: the game's
// defaults under the SDL backend's names, so what the game shows of its
// bindings reads the same here. The headless keyboard itself is set by
// scancode (SetHeadlessKey) and does not go through the table.
struct NamedControl {
    const char* name;
    int scancode;
};
constexpr NamedControl NamedKeys[] = {
    {"Left", KeyLeft},
    {"Keypad 4", KeyLeft},
    {"Right", KeyRight},
    {"Keypad 6", KeyRight},
    {"Up", KeyUp},
    {"Keypad 8", KeyUp},
    {"Down", KeyDown},
    {"Keypad 2", KeyDown},
    {"Left Alt", KeyAlt},
    {"Right Alt", KeyAlt},
    {"Space", KeySpace},
    {"P", KeyP},
    {"M", KeyM},
    {"Escape", KeyEscape},
    {"Return", KeyEnter},
    {"Keypad Enter", KeyEnter},
    {"F11", KeyFullScreen},
    {"X", 0},
    {"Z", 0},
    {"Tab", 0},
};
// In the order of SDL's button numbers, so a test that drives the SDL
// backend's gamepad part beside this window finds the same ids.
constexpr NamedControl NamedButtons[] = {
    {"a", KeyAlt},       {"b", KeySpace},     {"x", KeySpace},       {"y", 0},
    {"back", KeyEscape}, {"guide", 0},        {"start", KeyP},       {"leftstick", 0},
    {"rightstick", 0},   {"leftshoulder", 0}, {"rightshoulder", 0},  {"dpup", KeyUp},
    {"dpdown", KeyDown}, {"dpleft", KeyLeft}, {"dpright", KeyRight},
};

// The named controls of a device and their number.
const NamedControl* NamedControls(ControlDevice device, int* count) {
    if (device == ControlButtons) {
        *count = int(std::size(NamedButtons));
        return NamedButtons;
    }
    *count = int(std::size(NamedKeys));
    return NamedKeys;
}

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

void BackendWaitForEvents(int milliseconds) {
    std::unique_lock<std::mutex> wait(WakeLock);
    WakeUp.wait_for(wait, std::chrono::milliseconds(milliseconds), [] { return FrameWaiting; });
    FrameWaiting = false;
}

void BackendFrameReady() {
    std::lock_guard<std::mutex> guard(WakeLock);
    FrameWaiting = true;
    WakeUp.notify_one();
}

int DisplayRefreshRate() {
    return 0;  // no display to ask
}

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

int BackendControlId(ControlDevice device, const std::string& name) {
    int count = 0;
    const NamedControl* controls = NamedControls(device, &count);
    for (int id = 0; id < count; ++id)
        if (strcasecmp(controls[id].name, name.c_str()) == 0) return id;
    return -1;
}

std::string BackendControlName(ControlDevice device, int id) {
    int count = 0;
    const NamedControl* controls = NamedControls(device, &count);
    return id >= 0 && id < count ? controls[id].name : "";
}

const ControlDefault* BackendDefaultControls(ControlDevice device, int* count) {
    static const auto defaults = [](ControlDevice of) {
        std::vector<ControlDefault> table;
        int named = 0;
        const NamedControl* controls = NamedControls(of, &named);
        for (int id = 0; id < named; ++id)
            if (controls[id].scancode != 0) table.push_back({id, controls[id].scancode});
        return table;
    };
    static const std::vector<ControlDefault> keys = defaults(ControlKeys),
                                             buttons = defaults(ControlButtons);
    const std::vector<ControlDefault>& table = device == ControlButtons ? buttons : keys;
    *count = int(table.size());
    return table.data();
}

bool BackendGamepadConnected() {
    return PadConnected.load();
}

void SetHeadlessGamepad(bool connected) {
    PadConnected = connected;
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

void SleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(std::max(seconds, 0.0)));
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
