// gfx/platform/web/web.h — what the web backend offers the browser's entry point.
//
// In a page there is one thread, and the browser drives it: the entry point
// (game/main_web.cpp) runs one frame per display refresh from the browser's
// main loop, and the web backend (gfx/platform/web/window.cpp) has no Presenter.
// Instead the entry ends each frame with EndWebFrame, and every wait of the
// program (SleepMilliseconds) presents and refreshes the keys too, so a
// message drawn before a wait shows and the keys pressed in it count.
// Only executables linked with gfx/platform/web/window.cpp may call these.
#pragma once

// Copies the changed rows of the ScreenPage to the canvas and refreshes the
// key states from the key events that arrived since the last refresh.
// Called by the web entry after each frame.
void EndWebFrame();

// True while the page is visible and has the keyboard focus, and has been
// since the last EndWebFrame (a hidden page gets no frames, so the frame
// after it learns that it was hidden). The web entry pauses the game when not.
bool PageActive();

// Publishes the frame rate the game measured (frames per second) to the page,
// as Module.framesPerSecond, and the time of the first frame after navigation
// (milliseconds) as Module.firstFrameMs. Called by the web entry after each frame.
void ReportFrameRate(double framesPerSecond);

// ---------------------------------------------------------------------------
// Between the two files of the web backend only.

// Lets the page's sound start: browsers keep an audio context suspended
// until the user has pressed a key. Called by the key handler of
// gfx/platform/web/window.cpp on every key press; defined in gfx/platform/web/audio.cpp.
void ResumeWebAudio();
