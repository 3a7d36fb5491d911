// gfx/platform/backend.h — what a window backend provides, and what the shared files
// of the platform layer offer it.
//
// The shared files (gfx/platform/platform.h lists them) own the ScreenPage, the lock,
// the key latch, the console and the program end. A backend links them and
// implements the hooks below plus ClockSeconds and SleepMilliseconds.
//
// A threaded backend (gfx/platform/sdl/window.cpp, gfx/platform/headless/window.cpp) also
// links gfx/platform/presenter.cpp: the Presenter thread opens the window, then calls
// the hooks in its loop; all but BackendOpenWindow, BackendCloseWindow,
// BackendPresentRows and BackendShowFrame run with the screen lock held.
// BackendPresentRows is handed the Presenter's own copy of the changed part
// of the page, after the lock is given back.
//
// A backend whose window lives on the game's thread (no Presenter) leaves
// gfx/platform/presenter.cpp out and supplies OpenScreen and CloseScreen itself: open
// with PrepareScreenPage, then SetScreenOpen(true); present from the game's
// thread with ScreenPresentNow and refresh the keys with ScreenRefreshKeysNow;
// close with SetScreenOpen(false). Its own BackendPresentRows is then called
// from the game's thread and the other hooks are its own business.
//
// A backend without /proc/self/exe also leaves gfx/platform/posix/program_path.cpp out and
// supplies ProgramDirectory and ProgramName. No backend type appears here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "gfx/platform/platform.h"

// ---------------------------------------------------------------------------
// Provided by each backend.

// Presenter thread, before its loop: creates the window. False when no window
// can be made; the backend then prints one line on standard error that names
// the cause and what to do about it.
bool BackendOpenWindow(int width, int height, const std::string& caption);

// Presenter thread, after its loop: destroys the window.
void BackendCloseWindow();

// Presenter thread, lock released, while PresentingEachFrame: waits until a
// window event is pending or BackendFrameReady was called since the last
// wait, at most `milliseconds`.
void BackendWaitForEvents(int milliseconds);

// Any thread, while PresentingEachFrame, after the program let go of the
// screen lock (the end of a frame's drawing) or a drawing outside the
// program's lock was made: ends the Presenter's BackendWaitForEvents at once.
void BackendFrameReady();

// Copies rows firstRow..lastRow (inclusive) of page, a copy of the ScreenPage
// as it was presented, into the window's picture. Showing it may wait for
// BackendShowFrame.
void BackendPresentRows(const uint32_t* page, int firstRow, int lastRow);

// Presenter thread, lock released: puts the window's picture on screen if it
// changed or the window needs repainting since the last call.
void BackendShowFrame();

// Handles pending window messages; reports activation changes with
// ScreenActivationChanged (ScreenFocusLost when the window lost the focus or
// was minimised), keys that went down with ScreenKeyWentDown, queued
// key presses with ScreenKeyPressed and close requests with ScreenCloseRequested.
void BackendPumpEvents();

// True while the window is the active window.
bool BackendWindowActive();

// Fills states[scancode] with 1 for every set-1 scancode whose key is down.
void BackendReadKeys(uint8_t states[128]);

// The backend's keys and buttons (gfx/platform/key_bindings.cpp binds them):
// each has an id 0..MaxControlIds-1 and a name.
constexpr int MaxControlIds = 512;
// The id of a key or button by its name (matched without regard to case), or -1.
int BackendControlId(ControlDevice device, const std::string& name);
// The name of a key or button, as the player writes it.
std::string BackendControlName(ControlDevice device, int id);
// A default binding: the key or button id and the game key it presses.
struct ControlDefault {
    int id;
    int scancode;
};
// The backend's default bindings of the device; sets *count.
const ControlDefault* BackendDefaultControls(ControlDevice device, int* count);
// True while a gamepad is open.
bool BackendGamepadConnected();

// The SDL backend's watch on its X11 connection (gfx/platform/sdl/display_watch_x11.cpp):
// once the window library has connected, a lost X server ends the program
// with one line on standard error naming the cause, and exit status 1.
void WatchX11Display(const std::string& caption);

// The SDL backend's look at the X server (gfx/platform/sdl/window_manager_x11.cpp): true
// when a window manager runs there to answer a full-screen request, or when
// the server cannot be asked.
bool X11WindowManagerRuns();

// The SDL backend's other look at the X server
// (gfx/platform/sdl/direct_rendering_x11.cpp): true when the server offers GL
// a way to a graphics processor (DRI3, DRI2 or the proprietary driver's), or
// cannot be asked.
bool X11OffersDirectRendering();

// ---------------------------------------------------------------------------
// The screen lock (gfx/platform/screen_lock.cpp), beneath the page, the key
// latch and the console.

// The Presenter's side of the lock: taken ahead of the program's next try.
void TakeScreenLockForPresenter();
void ReleaseScreenLockForPresenter();

// Releases the lock the program's thread holds, taken by LockScreen or by
// BeginScreenOperation, and forgets that the program holds it; while
// PresentingEachFrame, then wakes the Presenter (BackendFrameReady).
void ReleaseProgramScreenLock();

// What PresentEachFrame set: the Presenter shows each frame when it is
// drawn instead of about every 10 ms.
bool PresentingEachFrame();

// ---------------------------------------------------------------------------
// The page (gfx/platform/screen.cpp).

// Checks OpenScreen's arguments (positive size within the page, 32 bits, at
// least one page, not open yet), fills the page black and marks every row
// changed. The reason, changing nothing, when the arguments are refused or
// the screen is open. OpenScreen then resets the key latch and the console
// cursor itself.
ScreenStatus PrepareScreenPage(int width, int height, int bits, int pages);

// Makes ScreenIsOpen and ScreenPixels answer as open (true) or closed.
void SetScreenOpen(bool open);

// The shape SetStartWindowShape keeps: a size that is not positive is the
// page's own (DefaultWindowShape's).
constexpr WindowShape StartWindowShapeOf(WindowShape shape) {
    if (shape.width <= 0 || shape.height <= 0) {
        shape.width = DefaultWindowShape.width;
        shape.height = DefaultWindowShape.height;
    }
    return shape;
}

// Rows first to last of the picture the window is given; none when first > last.
struct ShownRows {
    int first, last;
};

// Copies the parts of the page changed since the last call to the picture
// the window is given, and answers the span of rows they lie on. Lock held.
ShownRows TakeChangedParts();

// Hands those rows of the picture to the window (BackendPresentRows). After
// the lock is given back, from the same thread: the thread that presents,
// the Presenter or, where there is none, the game's own, is the only one to
// touch the picture.
void PresentShownRows(ShownRows rows);

// Takes the changed parts and presents their rows at once from the calling
// thread, taking the lock unless the program holds it: for backends without
// a Presenter thread.
void ScreenPresentNow();

// ---------------------------------------------------------------------------
// The key latch (gfx/platform/key_latch.cpp).

// Clears every key state, tap, key press and close request. Lock held, or
// before the screen opens.
void ResetKeyLatch();

// Publishes the keys the window reports down (BackendReadKeys) plus every key
// that went down since the last refresh even if it is up again by now; such a
// key-down stays published until the game has asked about the key. Clears
// them while the window is inactive. Lock held.
void RefreshKeyStates();

// Called by backends from BackendPumpEvents (lock held).
void ScreenActivationChanged();        // clears every key state
void ScreenFocusLost();                // clears every key state and queues a focus loss
void ScreenKeyWentDown(int scancode);  // shows the key down from the next key refresh on
void ScreenKeyPressed();               // sets the key-pressed flag
void ScreenCloseRequested();           // queues a close request and a key press
// The same from a signal handler: sets one lock-free atomic flag, nothing else
// (async-signal-safe, on whichever thread the signal lands);
// TakeCloseRequest and WaitForKey take it as a close request.
void ScreenEndSignalled();

// For backends whose window is driven from the game's thread (the headless
// one): the same updates, taking the screen lock unless the program holds it.
void ScreenRefreshKeysNow();  // re-reads the keys (or clears them while inactive)
void ScreenKeyWentDownNow(int scancode);
void ScreenQueueKeyPressNow();  // sets the key-pressed flag
void ScreenCloseRequestedNow();
void ScreenFocusLostNow();

// ---------------------------------------------------------------------------
// The key table (gfx/platform/key_bindings.cpp).

// The game key the key or button with this id presses, 0 when none. Read by
// the backend on its event thread; the table is set before the window opens.
int BoundScancode(ControlDevice device, int id);

// ---------------------------------------------------------------------------
// The console (gfx/platform/console.cpp).

// Puts PrintLine's text cursor back at the top-left; called by OpenScreen.
void ConsoleReset();

// ---------------------------------------------------------------------------
// The program's path (gfx/platform/posix/program_path.cpp, or the backend).

// The window's caption: the program's file name without directory and last
// extension ("isoblocks" when the system cannot say).
std::string ProgramName();

// The target of the symbolic link at `link`, read into a buffer of
// bufferSize bytes; empty when it cannot be read or fills the whole buffer
// (it may have been cut short).
std::string ReadLinkTarget(const char* link, size_t bufferSize);
