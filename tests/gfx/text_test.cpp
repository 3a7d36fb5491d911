// DrawText: glyph addressing from the font header, clipping, pen advance,
// refused fonts and drawing on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/image.h"
#include "gfx/platform/backend.h"
#include "gfx/platform/headless/headless.h"
#include "gfx/platform/platform.h"
#include "gfx/text.h"
#include "support/headless_page.h"

namespace {

// Distinct opaque glyph pixel for font column `column` and glyph row `row`
// (1-based font row), so a drawn pixel tells where in the font it came from.
uint32_t FontPixel(int column, int row) {
    return 0xFF000000u | uint32_t(row) << 16 | uint32_t(column & 0xFFFF);
}

// A font covering codes first..last, every glyph `width` wide and `rows` tall,
// each pixel FontPixel(column, row). Row 0 carries the header bytes.
ImageBuffer* MakeFont(int first, int last, int width, int rows, int extraColumns = 0) {
    const int count = last - first + 1;
    const int columns = count * width + extraColumns;
    ImageBuffer* font = CreateImage(columns, rows + 1, 0u, 32);
    if (!font) return nullptr;
    uint8_t* header = ImagePixels(font);
    header[0] = 0;
    header[1] = uint8_t(first);
    header[2] = uint8_t(last);
    for (int k = 0; k < count; ++k) header[3 + k] = uint8_t(width);
    for (int row = 1; row <= rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            ImageRow32(font, row)[column] = FontPixel(column, row);
        }
    }
    return font;
}

// What a font pixel looks like after blending onto a target pixel.
uint32_t Blended(uint32_t target, uint32_t source) {
    BlendPixels(&target, &source, 1);
    return target;
}

uint32_t Pixel(const ImageBuffer* image, int x, int y) {
    return ImageRow32(image, y)[x];
}

// A font covering codes first.. with the given glyph widths and `rows` glyph
// rows, font column c of glyph row r (1-based) holding pixel(c, r).
ImageBuffer* MakeFontOf(int first, const std::vector<int>& widths, int rows,
                        uint32_t (*pixel)(int column, int row)) {
    int columns = 0;
    for (const int width : widths) columns += width;
    ImageBuffer* font = CreateImage(columns, rows + 1, 0u, 32);
    if (!font) return nullptr;
    uint8_t* header = ImagePixels(font);
    header[1] = uint8_t(first);
    header[2] = uint8_t(first + int(widths.size()) - 1);
    for (size_t k = 0; k < widths.size(); ++k) header[3 + k] = uint8_t(widths[k]);
    for (int row = 1; row <= rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            ImageRow32(font, row)[column] = pixel(column, row);
        }
    }
    return font;
}

// DrawText for codes the font covers, one BlendPixels call per pixel and a
// bounds check per pixel: what every drawn target must equal.
void DrawTextPerPixel(ImageBuffer* target, int x, int y, const char* text,
                      const ImageBuffer* font) {
    const uint8_t* header = ImagePixels(font);
    const int first = std::min(header[1], header[2]);
    const int rows = int(font->height) - 1;
    int pen = x;
    for (const char* c = text; *c; ++c) {
        int column = 0;
        for (int code = first; code < uint8_t(*c); ++code) column += header[3 + code - first];
        const int width = header[3 + uint8_t(*c) - first];
        for (int row = 0; row < rows; ++row) {
            for (int i = 0; i < width; ++i) {
                const int tx = pen + i, ty = y + row;
                if (tx < 0 || ty < 0 || tx >= int(target->width) || ty >= int(target->height)) {
                    continue;
                }
                BlendPixels(&ImageRow32(target, ty)[tx], &ImageRow32(font, 1 + row)[column + i], 1);
            }
        }
        pen += width;
    }
}

// A target of odd width (its rows padded out to the pitch) filled with
// pixels of every kind, alpha bytes included; and a copy of it.
ImageBuffer* MakeMottledTarget() {
    ImageBuffer* target = CreateImage(61, 18, 0u, 32);
    if (!target) return nullptr;
    uint32_t state = 7;
    uint32_t* pixels = ImageRow32(target, 0);
    for (size_t k = 0; k < target->height * target->pitch / 4; ++k) {
        state = state * 1664525u + 1013904223u;
        pixels[k] = state ^ (state >> 13);
    }
    return target;
}

ImageBuffer* CopyOf(const ImageBuffer* image) {
    ImageBuffer* copy = CreateImage(int(image->width), int(image->height), 0u, 32);
    if (copy) std::memcpy(ImagePixels(copy), ImagePixels(image), image->height * image->pitch);
    return copy;
}

bool SamePixels(const ImageBuffer* a, const ImageBuffer* b) {
    return std::memcmp(ImagePixels(a), ImagePixels(b), a->height * a->pitch) == 0;
}

// The screen stays open across the tests of this executable; its Presenter
// thread must be stopped before the process ends.
class CloseScreenAtExit : public ::testing::Environment {
public:
    void TearDown() override { CloseScreen(); }
};
const auto* const ScreenCloser = ::testing::AddGlobalTestEnvironment(new CloseScreenAtExit);

class DrawTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsurePageOpen();
        ASSERT_TRUE(ScreenIsOpen());
        target = CreateImage(64, 20, 0xFF000000u, 32);
        ASSERT_NE(target, nullptr);
    }
    void TearDown() override { DestroyImage(target); }

    // Target columns [x, x + width) of row y show font columns from `fontColumn` on.
    void ExpectGlyphAt(int x, int y, int fontColumn, int fontRow, int width) {
        for (int i = 0; i < width; ++i) {
            EXPECT_EQ(Pixel(target, x + i, y),
                      Blended(0xFF000000u, FontPixel(fontColumn + i, fontRow)))
                << "target column " << x + i << " row " << y;
        }
    }
    bool TargetUntouched() {
        for (uint32_t y = 0; y < target->height; ++y) {
            for (uint32_t x = 0; x < target->width; ++x) {
                if (Pixel(target, int(x), int(y)) != 0xFF000000u) return false;
            }
        }
        return true;
    }

    ImageBuffer* target = nullptr;
};

TEST_F(DrawTextTest, GlyphsComeFromTheirColumnsAndThePenAdvancesByTheirWidths) {
    ImageBuffer* font = MakeFont(32, 126, 8, 4);
    ASSERT_NE(font, nullptr);
    // "AB" at x = 10: 'A' from column (65 - 32) * 8 = 264, 'B' from 272; "C" then lands at pen 26.
    ASSERT_EQ(DrawText(target, 10, 2, "ABC", font), 0);
    for (int row = 0; row < 4; ++row) {
        ExpectGlyphAt(10, 2 + row, 264, 1 + row, 8);
        ExpectGlyphAt(18, 2 + row, 272, 1 + row, 8);
        ExpectGlyphAt(26, 2 + row, 280, 1 + row, 8);
    }
    EXPECT_EQ(Pixel(target, 9, 2), 0xFF000000u);
    EXPECT_EQ(Pixel(target, 34, 2), 0xFF000000u);
    EXPECT_EQ(Pixel(target, 10, 1), 0xFF000000u) << "font row 0 is never drawn";
    EXPECT_EQ(Pixel(target, 10, 6), 0xFF000000u);
    DestroyImage(font);
}

TEST_F(DrawTextTest, GlyphWidthsComeFromTheHeaderAndSwappedCodesAreAccepted) {
    // Codes 'a'..'c' with widths 2, 5, 3, header given with first and last swapped.
    ImageBuffer* font = MakeFont('a', 'c', 1, 2, 7);
    ASSERT_NE(font, nullptr);
    uint8_t* header = ImagePixels(font);
    header[1] = 'c';
    header[2] = 'a';
    header[3] = 2;
    header[4] = 5;
    header[5] = 3;
    ASSERT_EQ(DrawText(target, 0, 0, "cab", font), 0);
    ExpectGlyphAt(0, 0, 7, 1, 3);  // 'c' starts after 2 + 5 columns
    ExpectGlyphAt(3, 0, 0, 1, 2);  // 'a'
    ExpectGlyphAt(5, 0, 2, 1, 5);  // 'b'
    EXPECT_EQ(Pixel(target, 10, 0), 0xFF000000u);
    DestroyImage(font);
}

TEST_F(DrawTextTest, OpaqueWhiteOverBlackStopsOneShortOfWhite) {
    ImageBuffer* font = MakeFont('A', 'A', 1, 1);
    ASSERT_NE(font, nullptr);
    ImageRow32(font, 1)[0] = 0xFFFFFFFFu;
    ASSERT_EQ(DrawText(target, 3, 3, "A", font), 0);
    EXPECT_EQ(Pixel(target, 3, 3) & 0xFFFFFF, 0xFEFEFEu);
    // A fully transparent glyph pixel leaves the target alone.
    ImageRow32(font, 1)[0] = 0x00FFFFFFu;
    ASSERT_EQ(DrawText(target, 4, 3, "A", font), 0);
    EXPECT_EQ(Pixel(target, 4, 3), 0xFF000000u);
    DestroyImage(font);
}

TEST_F(DrawTextTest, ClipsAtTheLeftWithoutMovingLaterGlyphs) {
    ImageBuffer* font = MakeFont(32, 126, 8, 4);
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(DrawText(target, -4, 0, "AB", font), 0);
    ExpectGlyphAt(0, 0, 264 + 4, 1, 4);  // the last four columns of 'A'
    ExpectGlyphAt(4, 0, 272, 1, 8);      // 'B' where it would be unclipped
    // A glyph wholly left of the target draws nothing but still moves the pen.
    DestroyImage(target);
    target = CreateImage(64, 20, 0xFF000000u, 32);
    ASSERT_EQ(DrawText(target, -16, 0, "ABC", font), 0);
    ExpectGlyphAt(0, 0, 280, 1, 8);
    DestroyImage(font);
}

TEST_F(DrawTextTest, ClipsAtTheTopAndBottom) {
    ImageBuffer* font = MakeFont(32, 126, 8, 6);
    ASSERT_NE(font, nullptr);
    // At y = -3 the target's row 0 shows font row 4.
    ASSERT_EQ(DrawText(target, 0, -3, "A", font), 0);
    ExpectGlyphAt(0, 0, 264, 4, 8);
    ExpectGlyphAt(0, 2, 264, 6, 8);
    EXPECT_EQ(Pixel(target, 0, 3), 0xFF000000u);
    // Near the bottom only the rows that fit are drawn.
    ASSERT_EQ(DrawText(target, 20, 17, "A", font), 0);
    ExpectGlyphAt(20, 17, 264, 1, 8);
    ExpectGlyphAt(20, 19, 264, 3, 8);
    DestroyImage(font);
}

TEST_F(DrawTextTest, TextWhollyOutsideTheTargetDrawsNothingAndSucceeds) {
    ImageBuffer* font = MakeFont(32, 126, 8, 6);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(DrawText(target, 0, 20, "A", font), 0);  // y = target height
    EXPECT_EQ(DrawText(target, 0, -6, "A", font), 0);  // last glyph row just above
    EXPECT_EQ(DrawText(target, 64, 0, "A", font), 0);  // starts at the right edge
    EXPECT_EQ(DrawText(target, 0, 0, "", font), 0);
    EXPECT_TRUE(TargetUntouched());
    DestroyImage(font);
}

TEST_F(DrawTextTest, UncoveredCodesAdvanceByTheGlyphRowsBeingDrawn) {
    ImageBuffer* font = MakeFont('A', 'Z', 4, 7);
    ASSERT_NE(font, nullptr);
    // '1' and 'a' lie outside A..Z: each moves the pen by 7, the font height - 1.
    ASSERT_EQ(DrawText(target, 0, 5, "1aB", font), 0);
    ExpectGlyphAt(14, 5, 4, 1, 4);
    for (int x = 0; x < 14; ++x) EXPECT_EQ(Pixel(target, x, 5), 0xFF000000u) << x;
    // Cut at the top by 3 rows, only 4 rows are drawn and the gap shrinks to 4.
    DestroyImage(target);
    target = CreateImage(64, 20, 0xFF000000u, 32);
    ASSERT_EQ(DrawText(target, 0, -3, "1B", font), 0);
    ExpectGlyphAt(4, 0, 4, 4, 4);
    DestroyImage(font);
}

TEST_F(DrawTextTest, GlyphsAreCutAtTheRightEdge) {
    ImageBuffer* font = MakeFont(32, 126, 8, 2);
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(DrawText(target, 60, 0, "AB", font), 0);
    ExpectGlyphAt(60, 0, 264, 1, 4);
    DestroyImage(font);
}

// Glyph rows wholly transparent (the top and bottom ones), transparent edge
// columns on alternate rows and inner pixels of every alpha, 0 among them.
uint32_t PatchyPixel(int column, int row) {
    if (row == 1 || row == 7) return 0x00FFFFFFu;
    const uint32_t hash = uint32_t(column * 7919 + row * 104729) * 2654435761u;
    const uint32_t alphas[] = {0, 0, 1, 64, 128, 200, 254, 255};
    return (hash >> 8 & 0x00FFFFFFu) | alphas[hash >> 29] << 24;
}

TEST_F(DrawTextTest, GlyphsWithTransparentRowsAndEdgesMatchThePerPixelBlendAtEveryEdge) {
    // Codes 'a'..'p' with widths 1..16: every way a row splits into blocks.
    std::vector<int> widths;
    for (int width = 1; width <= 16; ++width) widths.push_back(width);
    ImageBuffer* font = MakeFontOf('a', widths, 7, [](int column, int row) {
        // The first and last column of each glyph are transparent on even rows.
        int start = 0, width = 1;
        while (start + width <= column) start += width++;
        const bool edge = column == start || column == start + width - 1;
        return edge && row % 2 == 0 ? 0x00FFFFFFu : PatchyPixel(column, row);
    });
    ASSERT_NE(font, nullptr);
    struct Case {
        const char* name;
        int x, y;
        const char* text;
    };
    const Case cases[] = {
        {"inside", 2, 3, "abcdefghi"},
        {"cut at the left and top", -13, -3, "pjhdcba"},
        {"cut at the right", 30, 6, "ponmlk"},
        {"cut at the bottom", 5, 14, "hgponm"},
        {"cut on all four sides", -20, -2, "ponmlkjihgfedcba"},
    };
    for (const Case& c : cases) {
        ImageBuffer* drawn = MakeMottledTarget();
        ASSERT_NE(drawn, nullptr);
        ImageBuffer* expected = CopyOf(drawn);
        ASSERT_NE(expected, nullptr);
        DrawTextPerPixel(expected, c.x, c.y, c.text, font);
        EXPECT_EQ(DrawText(drawn, c.x, c.y, c.text, font), 0) << c.name;
        EXPECT_TRUE(SamePixels(drawn, expected)) << c.name;
        DestroyImage(drawn);
        DestroyImage(expected);
    }
    DestroyImage(font);
}

TEST_F(DrawTextTest, EachCallFollowsTheFontItIsGivenAsItIsNow) {
    // Drawn in turn, each step after the one before it: the glyph columns
    // and pixels must come from the font and header of that call.
    ImageBuffer* one = MakeFontOf('A', {2, 3, 4}, 7, PatchyPixel);
    ImageBuffer* other = MakeFontOf('A', {4, 3, 2}, 7, PatchyPixel);
    ImageBuffer* shifted = MakeFontOf('B', {2, 3, 4}, 7, PatchyPixel);
    ASSERT_TRUE(one && other && shifted);
    struct Step {
        const char* name;
        ImageBuffer* font;
        void (*change)(ImageBuffer* font);
    };
    const Step steps[] = {
        {"first font", one, nullptr},
        {"same codes, other widths", other, nullptr},
        {"the first font again", one, nullptr},
        {"other codes, same widths", shifted, nullptr},
        {"widths changed in place", one,
         [](ImageBuffer* f) {
             ImagePixels(f)[3] = 3;
             ImagePixels(f)[4] = 2;
         }},
        {"a transparent row made visible and a visible one transparent", one,
         [](ImageBuffer* f) {
             for (int column = 0; column < int(f->width); ++column) {
                 std::swap(ImageRow32(f, 1)[column], ImageRow32(f, 4)[column]);
             }
         }},
    };
    for (const Step& step : steps) {
        if (step.change) step.change(step.font);
        ImageBuffer* drawn = MakeMottledTarget();
        ASSERT_NE(drawn, nullptr);
        ImageBuffer* expected = CopyOf(drawn);
        ASSERT_NE(expected, nullptr);
        DrawTextPerPixel(expected, 3, 2, "CBC", step.font);
        EXPECT_EQ(DrawText(drawn, 3, 2, "CBC", step.font), 0) << step.name;
        EXPECT_TRUE(SamePixels(drawn, expected)) << step.name;
        DestroyImage(drawn);
        DestroyImage(expected);
    }
    for (ImageBuffer* font : {one, other, shifted}) DestroyImage(font);
}

TEST_F(DrawTextTest, RefusedFontsDrawNothingAndFail) {
    struct Case {
        const char* name;
        TextStatus reason;
        void (*spoil)(ImageBuffer* font);
    };
    const Case cases[] = {
        {"version byte not 0", TextBadFontHeader, [](ImageBuffer* f) { ImagePixels(f)[0] = 1; }},
        {"height 1", TextBadFontHeader, [](ImageBuffer* f) { f->height = 1; }},
        {"widths wider than a row", TextGlyphsPastRows,
         [](ImageBuffer* f) { ImagePixels(f)[3 + 94] = 200; }},
        {"header longer than row 0", TextBadFontHeader,
         [](ImageBuffer* f) {
             // 3 + 95 header bytes do not fit in a 64-byte row; widths 0 would
             // otherwise pass the width check.
             f->pitch = 64;
             f->width = 16;
             std::memset(ImagePixels(f) + 3, 0, 95);
         }},
        {"8-bit font", TextNot32Bit, [](ImageBuffer* f) { f->bytesPerPixel = 1; }},
    };
    for (const Case& c : cases) {
        ImageBuffer* font = MakeFont(32, 126, 8, 4);
        ASSERT_NE(font, nullptr);
        c.spoil(font);
        EXPECT_EQ(DrawText(target, 0, 5, "ABC", font), c.reason) << c.name;
        EXPECT_TRUE(TargetUntouched()) << c.name;
        DestroyImage(font);
    }
    EXPECT_EQ(DrawText(target, 0, 5, "A", nullptr), TextNoFont);
}

TEST_F(DrawTextTest, OnTheScreenItMarksOnlyTheRowsItDrew) {
    ImageBuffer* font = MakeFont(32, 126, 8, 4);
    ASSERT_NE(font, nullptr);
    uint32_t* screen = ScreenPixels();
    LockScreen();
    std::fill(screen, screen + ScreenWidth * ScreenHeight, 0xFF000000u);
    UnlockScreen(-1, -1);
    ScreenPresentNow();

    // Change rows 100..110 behind the page's back, then draw text on rows 104..107.
    LockScreen();
    for (int y = 100; y <= 110; ++y) screen[y * ScreenWidth + 300] = 0xFF123456u;
    ASSERT_EQ(DrawText(nullptr, 296, 104, "A", font), 0);  // the program holds the lock
    UnlockScreenUnchanged();
    ScreenPresentNow();

    const std::vector<uint32_t> window = HeadlessWindowPixels();
    EXPECT_EQ(window[103 * ScreenWidth + 300], 0xFF000000u);
    EXPECT_EQ(window[108 * ScreenWidth + 300], 0xFF000000u);
    for (int y = 104; y <= 107; ++y) {
        EXPECT_EQ(window[y * ScreenWidth + 300], screen[y * ScreenWidth + 300]) << y;
        EXPECT_EQ(screen[y * ScreenWidth + 296], Blended(0xFF000000u, FontPixel(264, y - 103)));
    }
    // Without the program's lock the call takes and releases the lock itself.
    EXPECT_EQ(DrawText(nullptr, 0, 0, "A", font), 0);
    LockScreen();
    UnlockScreenUnchanged();
    DestroyImage(font);
}

}  // namespace
