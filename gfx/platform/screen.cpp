// The ScreenPage, its changed parts, the written areas and the picture
// presented from them: the part of the platform layer every backend shares,
// threaded or not, under the screen lock (screen_lock.cpp). Opening the
// window and presenting come from gfx/platform/presenter.cpp (a Presenter
// thread) or from a backend that presents from the game's thread; see
// gfx/platform/backend.h.
#include <algorithm>
#include <atomic>

#include "gfx/platform/backend.h"
#include "gfx/platform/platform.h"
#include "gfx/platform/tile_mask.h"

namespace {

alignas(64) uint32_t Page[ScreenWidth * ScreenHeight];  // the ScreenPage
// Per row, the columns of tiles changed since the row was last copied to
// Shown: bit c stands for pixels 16c to 16c + 15. A row is presented only
// when something on it changed.
uint64_t ChangedColumns[ScreenHeight];
TileMask WrittenTiles;  // written since RestoreWrittenAreas last put them back
TileMask OverlayTiles;  // under overlays drawn since, and not restored over
// The picture as the window was last given it: the changed parts of the page
// are copied here under the lock, and the window takes its rows from here
// after the lock is given back, so the lock is held only for the copy. Only
// the thread that presents touches it (gfx/platform/backend.h).
alignas(64) uint32_t Shown[ScreenWidth * ScreenHeight];

std::atomic<bool> PageOpen;

PixelArea OnPage(PixelArea area) {
    return ClipArea(area, ScreenWidth, ScreenHeight);
}

// The area, already clipped to the page, to present.
void MarkChanged(PixelArea area) {
    const uint64_t columns =
        TileColumnBits(area.left / TileWidth, (area.right - 1) / TileWidth + 1);
    for (int row = area.top; row < area.bottom; ++row) ChangedColumns[row] |= columns;
}

// The area, already clipped to the page, written: to present and to restore.
void MarkWritten(PixelArea area) {
    MarkChanged(area);
    MarkTiles(&WrittenTiles, area);
}

// The whole width of rows firstRow..lastRow (inside the page, in order).
PixelArea RowsArea(int firstRow, int lastRow) {
    return {0, firstRow, ScreenWidth, lastRow + 1};
}

}  // namespace

ScreenStatus PrepareScreenPage(int width, int height, int bits, int pages) {
    if (width <= 0 || height <= 0 || width > ScreenWidth || height > ScreenHeight)
        return ScreenBadSize;
    if (bits != 32) return ScreenBadDepth;
    if (pages < 1) return ScreenNoPages;
    if (PageOpen.load()) return ScreenAlreadyOpen;
    std::fill(std::begin(Page), std::end(Page), 0xFF000000u);
    MarkChanged({0, 0, ScreenWidth, ScreenHeight});
    MarkAllTiles(&WrittenTiles);
    ClearTiles(&OverlayTiles);
    return ScreenOpened;
}

void SetScreenOpen(bool open) {
    PageOpen = open;
}

bool ScreenIsOpen() {
    return PageOpen.load();
}

uint32_t* ScreenPixels() {
    return PageOpen.load() ? Page : nullptr;
}

ShownRows TakeChangedParts() {
    ShownRows rows = {ScreenHeight, -1};
    for (int row = 0; row < ScreenHeight; ++row) {
        if (ChangedColumns[row] == 0) continue;
        rows.first = std::min(rows.first, row);
        rows.last = row;
        const int64_t at = int64_t(row) * ScreenWidth;
        ForEachColumnRun(ChangedColumns[row], [&](int32_t first, int32_t end) {
            std::copy(Page + at + first * TileWidth, Page + at + end * TileWidth,
                      Shown + at + first * TileWidth);
        });
        ChangedColumns[row] = 0;
    }
    return rows;
}

void PresentShownRows(ShownRows rows) {
    if (rows.first <= rows.last) BackendPresentRows(Shown, rows.first, rows.last);
}

void UnlockScreen(int firstRow, int lastRow) {
    if (lastRow < 0) lastRow = ScreenHeight - 1;
    if (firstRow < 0) firstRow = 0;
    BeginScreenOperation();  // takes the lock unless the program holds it
    if (firstRow <= lastRow && lastRow < ScreenHeight) MarkWritten(RowsArea(firstRow, lastRow));
    ReleaseProgramScreenLock();
}

void MarkScreenArea(PixelArea area) {
    area = OnPage(area);
    if (area.left < area.right && area.top < area.bottom) MarkWritten(area);
}

void MarkOverlayArea(PixelArea area) {
    area = OnPage(area);
    if (area.left >= area.right || area.top >= area.bottom) return;
    MarkChanged(area);
    MarkTiles(&OverlayTiles, area);
}

bool OverlayIntact(PixelArea area) {
    return EveryTileIn(OverlayTiles, area) && !AnyTileIn(WrittenTiles, area);
}

void RestoreWrittenAreas(const uint32_t* scene, int sceneStride) {
    const bool took = BeginScreenOperation();
    CopyMarkedTiles(WrittenTiles, Page, ScreenWidth, scene, sceneStride);
    for (int row = 0; row < TileRows; ++row) {
        if (WrittenTiles.rows[row] == 0) continue;
        // Presented again: the tiles now show the scene where they showed drawings.
        for (int y = row * TileHeight; y < (row + 1) * TileHeight; ++y)
            ChangedColumns[y] |= WrittenTiles.rows[row];
        OverlayTiles.rows[row] &= ~WrittenTiles.rows[row];
    }
    ClearTiles(&WrittenTiles);
    EndScreenOperationUnchanged(took);
}

bool PageShowsSceneOutsideDrawings(const uint32_t* scene, int sceneStride) {
    return UnderScreenLock([&] {
        for (int y = 0; y < ScreenHeight; ++y) {
            const uint64_t drawn =
                WrittenTiles.rows[y / TileHeight] | OverlayTiles.rows[y / TileHeight];
            for (int x = 0; x < ScreenWidth; ++x) {
                if ((drawn >> (x / TileWidth)) & 1) continue;
                if (Page[y * ScreenWidth + x] != scene[int64_t(y) * sceneStride + x]) return false;
            }
        }
        return true;
    });
}

void EndScreenOperation(bool tookLock, PixelArea written) {
    MarkScreenArea(written);
    EndScreenOperationUnchanged(tookLock);
    // Drawn outside the program's lock (the game-over message): shown now.
    if (tookLock && PresentingEachFrame()) BackendFrameReady();
}

void ScreenPresentNow() {
    PresentShownRows(UnderScreenLock(TakeChangedParts));
}
