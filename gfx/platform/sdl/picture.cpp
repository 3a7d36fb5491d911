// The window's picture through SDL's renderer or through the window's surface
// (gfx/platform/sdl/picture.h says when each).
#include "gfx/platform/sdl/picture.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "gfx/platform/backend.h"
#include "gfx/platform/platform.h"

namespace {

SDL_Window* Window;
int PictureWidth;  // the page's client area
int PictureHeight;

// Through the renderer.
SDL_Renderer* Renderer;
SDL_Texture* Texture;  // the page as the window shows it, before scaling

// Through the window's surface.
SDL_Surface* Picture;      // the page's picture at its own size, as 32-bit xRGB
int DirtyFirst = INT_MAX;  // rows of Picture changed since the last show
int DirtyLast = -1;

// Whether a GL renderer's name says it draws on the processor.
bool SoftwareRasteriser(const char* name) {
    for (const char* software : {"llvmpipe", "softpipe", "swrast"})
        if (std::strstr(name, software)) return true;
    return false;
}

// The GL_RENDERER string of the renderer's context, or "" when it is no GL renderer.
std::string GlRendererName() {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(Renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return "";
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int GlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(GlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

void CloseRenderer() {
    if (Texture) SDL_DestroyTexture(Texture);
    if (Renderer) SDL_DestroyRenderer(Renderer);
    Texture = nullptr;
    Renderer = nullptr;
}

bool OpenRenderer() {
    Renderer = SDL_CreateRenderer(Window, -1, 0);
    if (Renderer)
        Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    PictureWidth, PictureHeight);
    if (!Texture) {
        CloseRenderer();
        return false;
    }
    // On high-DPI screens the output is larger than the window's size in
    // points; the logical size maps the picture onto whichever it is.
    SDL_RenderSetLogicalSize(Renderer, PictureWidth, PictureHeight);
    SDL_RenderSetIntegerScale(Renderer, SDL_FALSE);  // see ScaleIsWhole
    return true;
}

bool OpenSurface() {
    // Unless told not to, SDL would make the window's surface a GL texture.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    Picture =
        SDL_CreateRGBSurfaceWithFormat(0, PictureWidth, PictureHeight, 32, SDL_PIXELFORMAT_RGB888);
    return Picture != nullptr;
}

// The scale that fits the picture into width x height with its aspect kept,
// when it is a whole number; 0 otherwise. At a whole-number scale (640 x 480
// itself, 1280 x 960, ...) every page pixel becomes an exact square of window
// pixels, so nearest-pixel sampling is sharp and exact. At other sizes the
// choice is between whole-number scaling with wider bars and smooth scaling
// that fills the window; smooth wins: the art is shaded, anti-aliased sprites
// that stay clean when filtered, whereas uneven nearest-pixel doubling
// visibly warps them, and whole-number scaling would leave a 1000 x 700 window
// (or any window under 1280 x 960) showing the same small 640 x 480 picture.
int ScaleIsWhole(int width, int height) {
    const bool widthLimits = int64_t(width) * PictureHeight <= int64_t(height) * PictureWidth;
    const int side = widthLimits ? width : height,
              page = widthLimits ? PictureWidth : PictureHeight;
    return side % page == 0 ? side / page : 0;
}

// Where the picture goes in a target of width x height: scaled to fit, centred.
SDL_Rect PlaceIn(int width, int height) {
    const double scale = std::min(double(width) / PictureWidth, double(height) / PictureHeight);
    const int placedWidth = int(PictureWidth * scale), placedHeight = int(PictureHeight * scale);
    return {(width - placedWidth) / 2, (height - placedHeight) / 2, placedWidth, placedHeight};
}

void ShowThroughRenderer() {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(Renderer, &width, &height) == 0)
        SDL_SetTextureScaleMode(
            Texture, ScaleIsWhole(width, height) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);  // the bars
    SDL_RenderClear(Renderer);
    SDL_RenderCopy(Renderer, Texture, nullptr, nullptr);
    SDL_RenderPresent(Renderer);
}

// Page rows first..last, each pixel made a scale x scale square, into the
// target's area (a surface of 32-bit xRGB pixels, like Picture).
void CopyWholeScale(SDL_Surface* target, const SDL_Rect& area, int scale, int first, int last) {
    for (int row = first; row <= last; ++row) {
        const auto* from =
            static_cast<const uint32_t*>(Picture->pixels) + int64_t(row) * (Picture->pitch / 4);
        auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                               int64_t(area.y + row * scale) * target->pitch) +
                   area.x;
        if (scale == 1) {
            std::memcpy(to, from, size_t(PictureWidth) * 4);
            continue;
        }
        for (int x = 0; x < PictureWidth; ++x) std::fill_n(to + x * scale, scale, from[x]);
        for (int copy = 1; copy < scale; ++copy)
            std::memcpy(reinterpret_cast<uint8_t*>(to) + int64_t(copy) * target->pitch, to,
                        size_t(area.w) * 4);
    }
}

void ShowThroughSurface(bool windowChanged) {
    SDL_Surface* target = SDL_GetWindowSurface(Window);
    if (!target) return;
    if (windowChanged) {
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));  // the bars
        DirtyFirst = 0;
        DirtyLast = PictureHeight - 1;
    }
    if (DirtyFirst > DirtyLast) return;
    const SDL_Rect area = PlaceIn(target->w, target->h);
    const int scale = ScaleIsWhole(target->w, target->h);
    // A window's surface needs no locking; SDL's scalers take whole surfaces.
    SDL_Rect changed = area;
    if (target->format->format != Picture->format->format) {
        SDL_BlitScaled(Picture, nullptr, target, &changed);  // converts, nearest pixel
    } else if (scale > 0) {
        CopyWholeScale(target, area, scale, DirtyFirst, DirtyLast);
        changed = {area.x, area.y + DirtyFirst * scale, area.w,
                   (DirtyLast - DirtyFirst + 1) * scale};
    } else {
        SDL_SoftStretchLinear(Picture, nullptr, target, &changed);
    }
    if (windowChanged) changed = {0, 0, target->w, target->h};
    SDL_UpdateWindowSurfaceRects(Window, &changed, 1);
    DirtyFirst = INT_MAX;
    DirtyLast = -1;
}

}  // namespace

bool OpenPicture(SDL_Window* window, int width, int height, std::string* reason) {
    Window = window;
    PictureWidth = width;
    PictureHeight = height;
    const char* forced = std::getenv("ISOBLOCKS_PRESENT");
    const std::string way = forced ? forced : "";
    const char* driver = SDL_GetCurrentVideoDriver();
    // Without direct rendering on the X server, GL could only draw on the processor.
    bool surface =
        way == "surface" || (way != "renderer" && driver && std::strcmp(driver, "x11") == 0 &&
                             !X11OffersDirectRendering());
    if (!surface) {
        if (!OpenRenderer()) {
            *reason = SDL_GetError();
            return false;
        }
        // A GL renderer on a software rasteriser after all: its context is
        // made, yet each frame would still be cheaper through the surface.
        if (way != "renderer" && SoftwareRasteriser(GlRendererName().c_str())) {
            CloseRenderer();
            surface = true;
        }
    }
    if (surface && !OpenSurface()) {
        *reason = SDL_GetError();
        return false;
    }
    return true;
}

void ClosePicture() {
    CloseRenderer();
    if (Picture) SDL_FreeSurface(Picture);
    Picture = nullptr;
    Window = nullptr;
}

const char* PictureWay() {
    return Picture ? "surface" : "renderer";
}

void PutPictureRows(const uint32_t* page, int firstRow, int lastRow) {
    lastRow = std::min(lastRow, PictureHeight - 1);
    if (firstRow > lastRow) return;
    if (!Picture) {
        const SDL_Rect area{0, firstRow, PictureWidth, lastRow - firstRow + 1};
        SDL_UpdateTexture(Texture, &area, page + size_t(firstRow) * ScreenWidth, ScreenPitch);
    } else {
        for (int row = firstRow; row <= lastRow; ++row)
            std::memcpy(static_cast<uint8_t*>(Picture->pixels) + int64_t(row) * Picture->pitch,
                        page + size_t(row) * ScreenWidth, size_t(PictureWidth) * 4);
    }
    DirtyFirst = std::min(DirtyFirst, firstRow);
    DirtyLast = std::max(DirtyLast, lastRow);
}

void ShowPicture(bool windowChanged) {
    if (Picture) {
        ShowThroughSurface(windowChanged);
        return;
    }
    if (!windowChanged && DirtyFirst > DirtyLast) return;
    DirtyFirst = INT_MAX;
    DirtyLast = -1;
    ShowThroughRenderer();
}
