// sprite/registry.h — the registry of named sprites and their information files.
//
// LoadSprites registers every "*.spr" file of a directory: each names an image
// sheet cut into a grid of frames (cell (r, c) is frame r * 25 + c, cells
// separated by one-pixel lines) and says where each frame's depth image and
// shadow come from. The registry owns every image for the whole run and hands
// out references. Problems are reported as one line with PrintLine.
//
// Depends on: sprite/depth.h, sprite/bitmaps.h, png/png.h, gfx/image.h, gfx/platform.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gfx/image.h"

constexpr int32_t SheetCells = 25;                         // columns and rows of a sheet at most
constexpr int32_t MaxFrames = SheetCells * SheetCells;     // 625 frames per sprite

// References to one frame of a registered sprite; null where absent.
struct SpriteFrame {
    ImageBuffer* image;        // the frame's picture
    ImageBuffer* depthImage;   // its depth and height halves
    ImageBuffer* shadowImage;  // its shadow, or null
};

// Registers every sprite of directory (with a trailing '/'); the number
// registered, or 0 when there is none or an image sheet cannot be loaded.
int32_t LoadSprites(const std::string& directory);

// Registry index of the sprite with this name (any case), or -1.
int32_t FindSprite(std::string_view name);

// Fills frame with the references of frame `number` of the named sprite; all
// null for an unknown name or a number outside 0..624.
void GetSpriteFrame(SpriteFrame* frame, std::string_view name, int32_t number);

// Releases the registry and the readers' caches; registered as an exit handler.
void FreeSprites();
