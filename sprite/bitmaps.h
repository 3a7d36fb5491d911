// sprite/bitmaps.h — depth bitmaps and shadow sheets, the files behind the
// "SINGLEIMAGE" and "IMAGESHEET" sources of a sprite information file.
//
// Depth bitmaps are 8-bit palette BMP files whose indices are values (255: no
// value); the readers turn them into 16-bit maps holding the value, or
// DepthMarker where the index is 255. Shadow sheets are PNG files. A name is a
// file name without extension relative to SpriteDirectory.
//
// Each reader keeps the last file it read, so the frames of a sheet cut one
// after another read the file once. A sheet's cell size is that of the sprite
// whose call read the file; a later sprite naming the same file is cut with it.
//
// Failure rule: a name that could reach outside the directory, a file that
// cannot be read or decoded, a frame outside 0..624 or a cell not wholly inside
// its sheet gives null, so the frame goes without that map or shadow. Nothing
// is printed.
//
// Depends on: sprite/registry.h (SpriteRegistry, SpriteDirectory), gfx/bmp.h,
// png/png.h, gfx/image.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gfx/image.h"

constexpr size_t BitmapHeaderBytes = 1078;  // file header, information header, 256-entry palette

// A new 16-bit map of the whole bitmap `name`.bmp; the caller releases it.
ImageBuffer* LoadDepthBitmap(const std::string& name);

// A new 16-bit map of the cell of frame `frame` in the bitmap sheet `name`.bmp,
// cut with the cell size of the sprite at spriteIndex; the caller releases it.
ImageBuffer* CutDepthBitmap(const std::string& name, int32_t spriteIndex, int32_t frame);

// A new 32-bit image of the cell of frame `frame` in the PNG sheet `name`.png,
// pixels as decoded, alpha included; the caller keeps it.
ImageBuffer* CutShadowImage(const std::string& name, int32_t spriteIndex, int32_t frame);

// Reads up to the first BitmapHeaderBytes bytes of the file into buffer and
// returns true whatever happens; bytes the file does not supply keep the
// caller's value (callers zero the buffer first).
bool ReadBitmapHeader(const std::string& path, uint8_t* buffer);

// Releases the three caches' images and forgets their files.
void FreeBitmapCaches();

// True for a non-empty name that stays inside the sprite directory: not
// absolute (no leading '/') and no ".." component. Subfolders are fine, and a
// backslash is an ordinary character.
bool IsNameInsideDirectory(std::string_view name);
