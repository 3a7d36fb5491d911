// gfx/platform/sdl/picture.h — how the SDL backend puts the page's picture
// into its window, on the Presenter thread.
//
// Two ways, chosen when the window opens:
// - SDL's renderer: changed rows are uploaded into a streaming texture of the
//   page's size, which the renderer scales into the window (its logical size
//   keeps the aspect with black bars). Where the renderer runs on a graphics
//   processor this costs the game almost nothing.
// - The window's surface: changed rows are copied (or scaled) straight into
//   the window's own pixels and only those rows are handed to the window
//   system. Where GL would run on the processor anyway (a software
//   rasteriser: virtual machines, remote desktops, X servers without direct
//   rendering) this is the cheaper way, and the GL driver, with its tens of
//   megabytes and its threads, is never loaded.
// At a whole-number scale both show each page pixel as an exact square of
// window pixels; at other sizes both filter bilinearly (the renderer's
// filtering and SDL's own scaler differ by rounding only).
//
// ISOBLOCKS_PRESENT=renderer or =surface forces a way; otherwise the surface
// is chosen when the X server offers no direct rendering, or when the GL
// renderer turns out to be a software rasteriser.
//
// Failure rule: OpenPicture returns false with SDL's reason; the backend
// then reports that no window could be opened.
//
// Depends on: SDL2, gfx/platform/backend.h (X11OffersDirectRendering).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

// Prepares the window's picture of width x height page pixels. Before the
// window is shown: the renderer may replace the system's window.
bool OpenPicture(SDL_Window* window, int width, int height, std::string* reason);
void ClosePicture();

// "renderer" or "surface": the way chosen.
const char* PictureWay();

// Takes rows firstRow..lastRow of page (rows ScreenPitch bytes apart) into the picture.
void PutPictureRows(const uint32_t* page, int firstRow, int lastRow);

// Shows what changed since the last call; everything, bars included, when
// windowChanged (resized, exposed, full screen).
void ShowPicture(bool windowChanged);
