// PrintLine: error lines on standard output and, while the screen is open, in
// the window, with a built-in 8 x 8 font, white on black, scrolling at the bottom.
#include <cstdio>
#include <cstring>

#include "gfx/platform/platform.h"

namespace {

#include "gfx/platform/console_font.inc"

constexpr int CellSize = 8;
constexpr int Columns = ScreenWidth / CellSize;  // 80
constexpr int Rows = ScreenHeight / CellSize;    // 60
constexpr uint32_t Ink = 0xFFFFFFFF;
constexpr uint32_t Paper = 0xFF000000;

int CursorColumn;  // text column of the next character
int CursorRow;     // text row of the next character

void DrawCell(uint32_t* page, int column, int row, unsigned char code) {
    const unsigned char* glyph =
        (code >= 32 && code <= 126) ? ConsoleGlyphs[code - 32] : ConsoleGlyphs[0];
    uint32_t* origin = page + (row * CellSize) * ScreenWidth + column * CellSize;
    for (int y = 0; y < CellSize; ++y) {
        for (int x = 0; x < CellSize; ++x) {
            origin[y * ScreenWidth + x] = (glyph[y] & (0x80 >> x)) ? Ink : Paper;
        }
    }
}

// Moves the cursor to the next text row, scrolling the page up one text row
// when it passes the bottom. Returns true when the page scrolled.
bool NextConsoleRow(uint32_t* page) {
    CursorColumn = 0;
    if (++CursorRow < Rows) return false;
    CursorRow = Rows - 1;
    const size_t rowPixels = size_t(CellSize) * ScreenWidth;
    std::memmove(page, page + rowPixels, (size_t(Rows - 1) * rowPixels) * 4);
    uint32_t* last = page + size_t(Rows - 1) * rowPixels;
    for (size_t i = 0; i < rowPixels; ++i) last[i] = Paper;
    return true;
}

}  // namespace

void ConsoleReset() {
    CursorColumn = 0;
    CursorRow = 0;
}

void PrintLine(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);

    uint32_t* page = ScreenPixels();
    if (!page) return;
    const bool took = BeginScreenOperation();
    int firstRow = CursorRow;
    bool scrolled = false;
    for (const char ch : text) {
        // A line longer than the screen wraps onto the next text row.
        if (CursorColumn == Columns) scrolled |= NextConsoleRow(page);
        DrawCell(page, CursorColumn++, CursorRow, static_cast<unsigned char>(ch));
    }
    const int lastRow = CursorRow;
    scrolled |= NextConsoleRow(page);
    if (scrolled) firstRow = 0;
    EndScreenOperation(took, {0, firstRow * CellSize, ScreenWidth,
                              scrolled ? ScreenHeight : (lastRow + 1) * CellSize});
}
