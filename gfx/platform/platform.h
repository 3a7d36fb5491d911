// gfx/platform/platform.h — the window, the screen page, keys, clock, console and program end.
//
// Everything the game needs from the operating system is listed here. The
// build links one platform per executable: the shared files of this folder
// and one backend folder (gfx/platform/backend.h says what a backend
// provides and what the shared files offer it). The shared files:
//   screen_lock.cpp  the screen lock, beneath the others
//   screen.cpp       the ScreenPage, its changed parts, the written areas and
//                    the picture presented from them (with tile_mask.cpp)
//   key_latch.cpp    the key states, taps, the key-pressed flag and close requests
//   key_bindings.cpp the table from the backend's keys and buttons to the game's
//                    keys, with the player's bindings
//   program_end.cpp  the exit handlers and EndProgram
//   console.cpp      PrintLine
//   presenter.cpp    the Presenter thread, with OpenScreen and CloseScreen
//                    (threaded backends only)
//   program_path.cpp ProgramDirectory and the caption (desktop backends)
// and the system's own pieces, one folder per system, which the desktop
// backends share (the build picks the folder):
//   posix/    the program's path from /proc/self/exe, the end signals, the
//             settings folder from XDG_CONFIG_HOME or HOME, files by fopen
//   windows/  the program's path from GetModuleFileNameW, the console's end
//             events, the settings folder in %APPDATA%, files by wide-string
//             paths, and standard output and error sent to the console the
//             game was started from or else to a log file
//
// The backends, one folder each:
//   sdl/       the game's window, sound and gamepads on SDL2, threaded (with
//              two X11 helpers: the end of the X server ends the program, and
//              a look whether a window manager runs; on Windows
//              sdl/x11_none.cpp stands in for both)
//   headless/  tests and tools: an in-memory window whose keys and clock are
//              set by the caller (headless/headless.h), threaded, and a sound
//              half that records what was played
//   web/       the page: one thread, no Presenter, a canvas, the page's keys
//              and WebAudio (web/web.h); it supplies OpenScreen and
//              CloseScreen itself
//
// Threads: the game's thread makes every call below. With a threaded backend
// the Presenter thread, started by OpenScreen, copies the changed parts of the
// page to the window about every 10 ms (or each frame as it is drawn, see
// PresentEachFrame), refreshes the key states while the window is
// active and services the window. Both meet under one screen lock.
//
// Keys are PC set-1 scancodes, named below.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "gfx/pixel_area.h"

constexpr int ScreenWidth = 640;   // pixels per ScreenPage row
constexpr int ScreenHeight = 480;  // ScreenPage rows
constexpr int ScreenPitch = ScreenWidth * 4;

constexpr int KeyEscape = 0x01;
constexpr int KeyP = 0x19;
constexpr int KeyEnter = 0x1C;
constexpr int KeyM = 0x32;
constexpr int KeyAlt = 0x38;
constexpr int KeySpace = 0x39;
constexpr int KeyUp = 0x48;
constexpr int KeyLeft = 0x4B;
constexpr int KeyRight = 0x4D;
constexpr int KeyDown = 0x50;
// F11: full screen and back. A control of the window that the backend acts
// on itself; bound to keys and buttons like the game's keys.
constexpr int KeyFullScreen = 0x57;

// Why OpenScreen opened nothing; 0 is success, as callers test it.
enum ScreenStatus : int {
    ScreenOpened = 0,
    ScreenBadSize,      // a size not positive, or larger than the page (640 x 480)
    ScreenBadDepth,     // bits other than 32
    ScreenNoPages,      // fewer than one page
    ScreenAlreadyOpen,  // a second call before CloseScreen
    ScreenNoWindow,     // the backend could make no window, and has said why on standard error
};

// Opens the window (client area width x height, caption = program file name
// without directory and extension), fills the ScreenPage with 0xFF000000 and
// starts the Presenter. Called once by InitDepthEngine.
ScreenStatus OpenScreen(int width, int height, int bits, int pages, bool windowed);

// Stops the Presenter and closes the window; ScreenPixels is null from then
// on, so nothing reads or draws on a page no window shows. Called by
// EndProgram after the exit handlers, by tests, and at process exit. Does
// nothing when closed. Never waits for the Presenter from the Presenter
// thread itself: an exit begun there lets the thread go with the process.
void CloseScreen();

// True between OpenScreen and CloseScreen.
bool ScreenIsOpen();

// Address of pixel (0, 0) of the ScreenPage (rows ScreenPitch bytes apart), or
// null while the screen is not open (before OpenScreen, after CloseScreen). Takes no lock: callers
// draw under LockScreen.
uint32_t* ScreenPixels();

// Takes the screen lock for the game's drawing of a frame; does nothing if the
// program already holds it.
void LockScreen();

// Marks rows firstRow..lastRow changed (negative lastRow: 479; negative
// firstRow: 0; nothing when firstRow > lastRow or lastRow > 479), then releases
// the lock if the program holds it.
void UnlockScreen(int firstRow, int lastRow);

// Releases the lock if the program holds it, marking no row changed: for a
// program that only read the page, or that ends with the lock held, or whose
// drawing marked what it wrote as it went (MarkScreenArea).
void UnlockScreenUnchanged();

// Written areas. Every drawing on the ScreenPage marks what it wrote: the
// image copies and texts of gfx/ and the unlocks above do it themselves, code
// that writes ScreenPixels() directly (the sprite engine) calls
// MarkScreenArea. What they wrote is presented; the areas are remembered
// until RestoreWrittenAreas puts a scene back over them, so a program that
// draws a frame over a kept scene can restore just what was drawn since.
// An overlay (a panel that stays over the scene for many frames) marks its
// area with MarkOverlayArea instead: it stays until something is drawn or
// restored over it, and OverlayIntact tells when it needs drawing again.
// All of these run under the screen lock, taking it when the program does not
// hold it. Areas are kept as tiles (gfx/platform/tile_mask.h), so a mark may cover a
// few pixels more than the area.

// Marks the pixels of area (clipped to the page) written: changed, to be
// presented, and their tiles to be restored.
void MarkScreenArea(PixelArea area);
// Marks the pixels of area (clipped to the page) drawn as an overlay: changed,
// to be presented, and their tiles left out of the restore.
void MarkOverlayArea(PixelArea area);
// True when overlays marked every tile of area and nothing has been written
// or restored over any of them since: the overlay drawn there still shows.
bool OverlayIntact(PixelArea area);
// Copies from scene (32-bit rows of at least ScreenWidth pixels, sceneStride
// pixels apart, at least ScreenHeight of them) every tile written since the
// last call, marks them changed and forgets them, overlays on them
// included. Where the page showed scene after the last call it shows scene
// again; a caller whose scene has changed since marks the changed areas
// first. After OpenScreen every tile counts as written.
void RestoreWrittenAreas(const uint32_t* scene, int sceneStride);
// True when the page equals scene on every tile neither written since the
// last RestoreWrittenAreas nor under an overlay: for tests, which hold every
// drawing to marking what it wrote.
bool PageShowsSceneOutsideDrawings(const uint32_t* scene, int sceneStride);

// -1 while the key with this scancode is down, 0 if not or when the scancode is
// outside 0..127. A key that went down and up again between two refreshes of
// the key states still counts as down from the next refresh until the game
// has asked about it (or, asking about other keys, has let ten refreshes of
// the key states pass: about 100 ms with the Presenter's), so a quick tap is
// never lost.
// Reads under the screen lock.
int KeyHeld(int scancode);

// -1 once the window has been asked to close (its close button, the desktop's
// quit) since the request was last consumed, and consumes it; 0 otherwise.
// Called by the main loop after every frame.
int TakeCloseRequest();

// Makes SIGTERM, SIGINT and SIGHUP (on Windows the console's Ctrl+C,
// Ctrl+Break and closing) a close request (TakeCloseRequest, and the end of a
// WaitForKey), so the game ends as on Esc, its recording and settings
// written; a second such signal ends the program at once, as without this.
// Called by the game's entry, on the desktop (gfx/platform/posix/end_signals.cpp,
// gfx/platform/windows/end_signals.cpp).
void CatchEndSignals();

// -1 once the window has lost the keyboard focus or been minimised since the
// loss was last consumed, and consumes it; 0 otherwise. Called by the main
// loop after every frame, which pauses the game on it.
int TakeFocusLoss();

// Waits with no time limit until a key press (or a close request) has been
// queued since it was last consumed, and consumes both. Polls every 50 ms.
// Returns at once when no screen is open: no key can arrive without a window.
void WaitForKey();

// Writes the text and a line break to standard output and, while the screen is
// open, onto the ScreenPage with the built-in 8 x 8 console font (white on
// black, scrolling).
void PrintLine(std::string_view text);

// Seconds since a fixed origin (the system's start); differences are what
// matter. Exceeds 1.0 from the first call on.
double ClockSeconds();

// Sleeps the calling thread for about `milliseconds`. Each backend provides it,
// beside its clock.
void SleepMilliseconds(int milliseconds);
// The same for `seconds`, to a fraction of a millisecond where the system
// allows: the frame slots of a paced loop (game/pacing.h).
void SleepSeconds(double seconds);

// Registers a handler that EndProgram runs, most recently registered first.
void AddExitHandler(void (*handler)());

// Runs the exit handlers, stops the Presenter, closes the window and ends the
// process with the code. Never returns.
[[noreturn]] void EndProgram(int code);

// Directory of the running executable, with a trailing '/' ("./" when it
// cannot be found). The game looks for its data folder from there
// (DataFolder, game/assets.h). The desktop backends take it from the
// executable's path as the system gives it (gfx/platform/program_path.cpp),
// as they take the caption. UTF-8, with '/' between folders on every system.
std::string ProgramDirectory();

// The folder the game keeps its settings in, UTF-8 with a trailing '/', or
// empty when there is none:
//   Linux and other POSIX systems: $XDG_CONFIG_HOME/isoblocks/ when that names
//     an absolute folder, else $HOME/.config/isoblocks/, else none;
//   Windows: %APPDATA%\isoblocks\ (the APPDATA variable when it names an
//     absolute folder, else the user's roaming application data folder).
// The page's backend keeps nothing and answers empty.
std::string SettingsFolder();

// ---------------------------------------------------------------------------
// For drawing operations of gfx/ only (image copies, text): the screen lock
// taken around one operation when the program does not hold it.

// Takes the lock unless the program holds it; the result says whether it was taken.
bool BeginScreenOperation();
// Marks the area written (MarkScreenArea) and releases the lock if
// BeginScreenOperation took it.
void EndScreenOperation(bool tookLock, PixelArea written);
// Releases the lock if BeginScreenOperation took it, marking no row changed:
// for operations that read the page or touch only the key states.
void EndScreenOperationUnchanged(bool tookLock);
// Runs operation() between BeginScreenOperation and
// EndScreenOperationUnchanged and returns what it returns.
template <typename Operation>
auto UnderScreenLock(Operation operation) {
    const bool took = BeginScreenOperation();
    if constexpr (std::is_void_v<decltype(operation())>) {
        operation();
        EndScreenOperationUnchanged(took);
    } else {
        auto result = operation();
        EndScreenOperationUnchanged(took);
        return result;
    }
}

// ---------------------------------------------------------------------------
// Key bindings (gfx/platform/key_bindings.cpp): which keys of the keyboard and
// which buttons of a gamepad press which of the game's keys. The game asks
// for its scancodes (KeyHeld) whatever is bound to them; the keys and buttons
// are named as the backend names them (the SDL backend: SDL's key names such
// as "Left Alt" or "X", and its controller button names such as "a" or
// "dpup", matched without regard to case). Each backend starts with its
// defaults bound: the keys and buttons listed in the README.

enum ControlDevice : int { ControlKeys, ControlButtons };

// One of the game's keys as the player asked to bind it.
struct ControlRequest {
    std::string action;              // the player's name for it ("turn"), for messages
    int scancode = 0;                // the game's key it presses (KeyAlt)
    bool named = false;              // the player gave names; false keeps the defaults
    std::vector<std::string> names;  // the backend's names of the keys or buttons
};

// Binds the device's keys or buttons to the game's keys, one request per game
// key, earlier requests first; a game key without a request keeps its
// defaults. Called by the game before OpenScreen. The rules, each with one
// line in the answer: a name the backend does not know is left out; a key
// already bound to an earlier request stays there; a request left with no
// key at all gets its default keys back (taken from whichever request
// had them), so every game key keeps at least one key and the game can
// always be quit.
std::vector<std::string> BindControls(ControlDevice device,
                                      const std::vector<ControlRequest>& requests);

// The backend's names of the keys or buttons bound to a game key now, in
// the order they were bound; none when nothing is.
std::vector<std::string> BoundControlNames(ControlDevice device, int scancode);

// True while at least one gamepad is connected.
bool GamepadConnected();

// ---------------------------------------------------------------------------
// The window's shape, which the game keeps between runs (game/settings.h).

struct WindowShape {
    int width;  // client area in screen pixels while windowed (kept while full screen)
    int height;
    bool fullScreen;  // desktop full screen (F11)
};

// The page's own size, windowed: what the window opens with unless told otherwise.
constexpr WindowShape DefaultWindowShape{ScreenWidth, ScreenHeight, false};
// The window's client area is never narrower or lower than MinWindowSide (the
// player cannot drag it smaller), and a shape is given and kept with sides in
// MinWindowSide..MaxWindowSide.
constexpr int MinWindowSide = 100;
constexpr int MaxWindowSide = 16384;

// The shape the window opens with; called by the game before OpenScreen. A
// size that is not positive means the page's own. A window larger than the
// usable area of the display it opens on (kept from a larger screen) opens
// fitted into that area, frame and all; CurrentWindowShape still gives the
// shape asked for until the player resizes the window.
void SetStartWindowShape(WindowShape shape);

// The window's shape now: its windowed size and whether it is full screen.
// The player changes it on the Presenter thread (F11, resizing); the game's
// thread reads it here, between frames.
WindowShape CurrentWindowShape();

// ---------------------------------------------------------------------------
// Pacing: a loop that sleeps between its frames (game/pacing.h).

// Called by the game before OpenScreen. On: the Presenter shows each frame as
// soon as the game unlocks the screen and waits on the window's events
// between frames, so a paced frame is on the screen one present after it was
// drawn and a key reaches the key states when it comes. Off (the default):
// the Presenter copies about every 10 ms, however fast the loop runs.
void PresentEachFrame(bool on);

// Frames per second of the display the window opened on, as the window
// system reports it; 0 when it does not say. Valid after OpenScreen.
int DisplayRefreshRate();
