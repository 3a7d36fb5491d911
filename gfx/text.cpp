// Text drawing with image fonts: the FontImage header, the glyph table and
// the blended glyph copies.
#include "gfx/text.h"

#include <algorithm>
#include <cstring>

#include "gfx/blend_kernels.h"
#include "gfx/image_target.h"
#include "gfx/platform/platform.h"

namespace {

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

// Where each glyph lies in the font: glyph c spans columns[c] to
// columns[c + 1], the widths before it summed. The columns follow from the
// header bytes alone, so a table is reused for as long as a font's header
// matches the bytes it was summed from, whichever font that is and whatever
// its glyph pixels hold. One per thread, so that drawing into images stays as
// safe on any thread as it was with a table on each call's stack.
struct GlyphTable {
    int32_t headerBytes;                    // bytes of header compared; 0 while empty
    uint8_t header[FontHeaderBytes + 256];  // the header the columns were summed from
    int32_t columns[257];                   // first..last + 1 are set
};
thread_local GlyphTable LastGlyphs;

// The glyph table of a font whose header has passed ReadFontCodes. The header
// is copied before anything is drawn, as drawing into the font itself may
// change it.
const GlyphTable& GlyphsOf(const uint8_t* header, int32_t first, int32_t last) {
    GlyphTable& table = LastGlyphs;
    const int32_t headerBytes = FontHeaderBytes + (last - first + 1);
    if (table.headerBytes == headerBytes &&
        std::memcmp(table.header, header, size_t(headerBytes)) == 0) {
        return table;
    }
    std::memcpy(table.header, header, size_t(headerBytes));
    table.headerBytes = headerBytes;
    table.columns[first] = 0;
    for (int32_t code = first; code <= last; ++code) {
        table.columns[code + 1] = table.columns[code] + header[FontHeaderBytes + (code - first)];
    }
    return table;
}

}  // namespace

TextStatus DrawText(DrawTarget target, int32_t x, int32_t y, std::string_view text,
                    const ImageBuffer* font) {
    if (!ScreenIsOpen()) return TextNoScreen;
    if (text.empty()) return TextDrawn;

    ScopedTarget to(target);
    if (!to.valid) return TextNoScreen;
    if (!font) return TextNoFont;

    // Glyph rows; a text wholly above or below the target is no fault.
    int64_t rows = int64_t(font->height) - 1;
    if (int64_t(y) + rows <= 0 || y >= to.height) return TextDrawn;

    // Glyphs are blended as 32-bit pixels, so both sides must be 32-bit.
    if (font->bytesPerPixel != uint32_t(to.bytesPerPixel) || to.bytesPerPixel != 4)
        return TextNot32Bit;
    int32_t first, last;
    if (!ReadFontCodes(font, &first, &last)) return TextBadFontHeader;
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

    const int32_t* columns = GlyphsOf(header, first, last).columns;
    // Every glyph must lie within a font row, counted out to the pitch.
    if (columns[last + 1] > int64_t(font->pitch / 4)) return TextGlyphsPastRows;

    // Font rows are walked pitch / 4 whole pixels apart, as the check above counts them.
    const size_t fontPitch = size_t(font->pitch / 4) * 4;
    const uint32_t* glyphRow = ImageRow32(font, 1 + skipped);
    uint8_t* targetRow = to.pixels + size_t(top) * to.pitch;
    const BlendRowsKernel blendRows = ActiveBlendRows();
    int64_t pen = x;
    for (const char character : text) {
        if (pen >= to.width) break;
        const int32_t code = uint8_t(character);
        if (code < first || code > last) {
            // Uncovered codes leave a square gap as wide as the rows being drawn.
            pen += rows;
            continue;
        }
        const int32_t width = columns[code + 1] - columns[code];
        if (pen + width >= 0) {
            const int64_t left = std::max<int64_t>(0, -pen);
            const int64_t right = std::min<int64_t>(width, to.width - pen);
            if (left < right) {
                blendRows(reinterpret_cast<uint32_t*>(targetRow) + (pen + left), size_t(to.pitch),
                          glyphRow + columns[code] + left, fontPitch, int(right - left), int(rows));
            }
        }
        pen += width;
    }
    // The columns the pen passed over on the target, whether or not a glyph
    // pixel changed there.
    to.MarkWritten({int32_t(std::max<int64_t>(x, 0)), top,
                    int32_t(std::clamp<int64_t>(pen, 0, to.width)), int32_t(top + rows)});
    return TextDrawn;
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
