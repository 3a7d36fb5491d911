// gfx/text.h — text drawing with image fonts.
//
// A FontImage is a 32-bit image whose row 0 holds its header as bytes in
// memory order: byte 0 version (0), byte 1 first code F, byte 2 last code L
// (swapped when L < F), bytes 3.. the glyph widths of codes F..L. Rows 1 and
// below hold the glyphs side by side in code order. Each glyph pixel is blended
// onto the target by its own alpha; the font alone decides the look.
//
// Depends on: gfx/blend_kernels.h (the blend of BlendPixels, one call per
// glyph), gfx/platform/platform.h (screen lock).
#pragma once

#include <cstdint>
#include <string_view>

#include "gfx/image.h"

// Why DrawText drew nothing; 0 is success, as callers test it.
enum TextStatus : int {
    TextDrawn = 0,
    TextNoScreen,        // no screen is open: drawing needs one
    TextNoFont,          // a null font
    TextNot32Bit,        // the font or the target is not 32-bit
    TextBadFontHeader,   // row 0 fails its checks: version, codes past the pitch, too few rows
    TextGlyphsPastRows,  // the glyph widths add up past the font's rows
};

// Draws text with its first glyph's top-left pixel at (x, y) on target (null:
// the screen). TextDrawn on success (a text wholly outside the target
// included); a named reason, with nothing drawn, for a font that fails its
// checks or no open screen. Takes the screen lock when drawing on the screen and the
// program does not hold it, and marks the rows it drew.
TextStatus DrawText(DrawTarget target, int32_t x, int32_t y, std::string_view text,
                    const ImageBuffer* font);

// Pixels the pen advances when DrawText writes the text with this font (an
// uncovered code takes as many as the font has glyph rows); 0 for a font that
// fails its header checks. For centring.
int32_t TextWidth(std::string_view text, const ImageBuffer* font);
