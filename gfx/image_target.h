// gfx/image_target.h — a draw target seen as plain pixel memory (internal to gfx/).
//
// Resolves a DrawTarget (null = the screen) into pixels, size, pitch and depth,
// and holds the screen lock while a screen target is in use, taking it only
// when the program does not hold it already. Operations need an open screen:
// without one the target is invalid.
#pragma once

#include <cstdint>

#include "gfx/image.h"
#include "gfx/platform/platform.h"

struct ScopedTarget {
    uint8_t* pixels = nullptr;
    int32_t width = 0;          // pixels per row
    int32_t height = 0;         // rows
    int32_t pitch = 0;          // bytes per row
    int32_t bytesPerPixel = 0;  // 1, 2 or 4
    bool isScreen = false;
    bool valid = false;
    bool tookLock = false;
    PixelArea written = {0, 0, 0, 0};  // screen pixels to mark written when the scope ends

    explicit ScopedTarget(DrawTarget target) {
        if (!ScreenIsOpen()) return;
        if (target) {
            pixels = ImagePixels(target);
            width = int32_t(target->width);
            height = int32_t(target->height);
            pitch = int32_t(target->pitch);
            bytesPerPixel = int32_t(target->bytesPerPixel);
        } else {
            isScreen = true;
            tookLock = BeginScreenOperation();
            pixels = reinterpret_cast<uint8_t*>(ScreenPixels());
            width = ScreenWidth;
            height = ScreenHeight;
            pitch = ScreenPitch;
            bytesPerPixel = 4;
        }
        valid = true;
    }
    // The part of a screen target that was drawn (already clipped).
    void MarkWritten(PixelArea area) { written = area; }
    ~ScopedTarget() {
        if (isScreen) EndScreenOperation(tookLock, written);
    }
    ScopedTarget(const ScopedTarget&) = delete;
    ScopedTarget& operator=(const ScopedTarget&) = delete;
};
