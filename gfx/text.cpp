// Text drawing with image fonts: the FontImage header, the per-call glyph
// table and the blended glyph copies.
#include "gfx/text.h"

#include <algorithm>

#include "gfx/image_target.h"
#include "gfx/platform.h"

namespace {

// Where the glyph of one character code lies in the font. Columns are kept as
// numbers and turned into addresses only once the widths are known to fit.
struct GlyphEntry {
    bool covered;    // false for codes outside the font's first..last
    int32_t width;   // pixels
    int64_t column;  // left column of the glyph in the font's rows
};

constexpr int32_t FontHeaderBytes = 3;  // version, first code, last code; widths follow

// Reads the codes the font covers from its header. False when the font is too
// small for a header and a glyph row, has another version, or its widths would
// not fit in row 0 (they would be read from the glyph rows or past the image).
bool ReadFontCodes(const ImageBuffer* font, int32_t* first, int32_t* last) {
    if (font->pitch < 4 || font->height < 2) return false;
    const uint8_t* header = ImagePixels(font);
    if (header[0] != 0) return false;
    *first = header[1];
    *last = header[2];
    if (*first > *last) std::swap(*first, *last);
    return FontHeaderBytes + (*last - *first + 1) <= int64_t(font->pitch);
}

}  // namespace

int DrawText(DrawTarget target, int32_t x, int32_t y, std::string_view text,
             const ImageBuffer* font) {
    if (!ScreenIsOpen()) return 1;
    if (text.empty()) return 0;

    ScopedTarget to(target);
    if (!to.valid) return 1;
    if (!font) return 1;

    // Glyph rows; a text wholly above or below the target is no fault.
    int64_t rows = int64_t(font->height) - 1;
    if (int64_t(y) + rows <= 0 || y >= to.height) return 0;

    // Glyphs are blended as 32-bit pixels, so both sides must be 32-bit.
    if (font->bytesPerPixel != uint32_t(to.bytesPerPixel) || to.bytesPerPixel != 4) return 1;
    int32_t first, last;
    if (!ReadFontCodes(font, &first, &last)) return 1;
    const uint8_t* header = ImagePixels(font);

    // Vertical clipping: rows above the target are skipped in the font too.
    int32_t skipped = 0;
    int32_t top = y;
    if (y < 0) {
        skipped = -y;
        rows -= skipped;
        top = 0;
    }
    if (top + rows > to.height) rows = to.height - top;

    GlyphEntry glyphs[256] = {};
    const uint32_t* glyphRow = ImageRow32(font, 1 + skipped);
    int64_t column = 0;
    for (int32_t code = first; code <= last; ++code) {
        const int32_t width = header[FontHeaderBytes + (code - first)];
        glyphs[code] = {true, width, column};
        column += width;
    }
    // Every glyph must lie within a font row, counted out to the pitch.
    if (column > int64_t(font->pitch / 4)) return 1;

    const size_t fontStride = font->pitch / 4;  // pixels per font row
    int64_t pen = x;
    for (const char character : text) {
        if (pen >= to.width) break;
        const GlyphEntry& glyph = glyphs[uint8_t(character)];
        if (!glyph.covered) {
            // Uncovered codes leave a square gap as wide as the rows being drawn.
            pen += rows;
            continue;
        }
        if (pen + glyph.width >= 0) {
            const int64_t left = std::max<int64_t>(0, -pen);
            const int64_t right = std::min<int64_t>(glyph.width, to.width - pen);
            if (left < right) {
                for (int32_t row = 0; row < rows; ++row) {
                    uint32_t* into =
                        reinterpret_cast<uint32_t*>(to.pixels + size_t(top + row) * to.pitch) +
                        (pen + left);
                    BlendPixels(into, glyphRow + size_t(row) * fontStride + glyph.column + left,
                                int(right - left));
                }
            }
        }
        pen += glyph.width;
    }
    // The columns the pen passed over on the target, whether or not a glyph
    // pixel changed there.
    to.MarkWritten({int32_t(std::max<int64_t>(x, 0)), top,
                    int32_t(std::clamp<int64_t>(pen, 0, to.width)), int32_t(top + rows)});
    return 0;
}

int32_t TextWidth(std::string_view text, const ImageBuffer* font) {
    int32_t first, last;
    if (!font || font->bytesPerPixel != 4 || !ReadFontCodes(font, &first, &last)) return 0;
    const uint8_t* header = ImagePixels(font);
    int32_t width = 0;
    for (const char character : text) {
        const int32_t code = uint8_t(character);
        width += code >= first && code <= last ? header[FontHeaderBytes + (code - first)]
                                               : int32_t(font->height) - 1;
    }
    return width;
}
