// CastShadow: darkens the surfaces below a shadow image.
//
// Each shadow pixel in row i walks down its screen column from row y + i and
// halves the first run of pixels whose stored depth is depth + i and whose
// height level is at least height + HeightBias; pixels of that depth but a
// lower level are passed over, and the first pixel of another depth after a
// darkened run ends the walk.
//
// Done pixel by pixel, a shadow cast from high above its surface walks the
// same rows once for every shadow row. Here one walk down each column serves
// every shadow row of that column: the walks differ only in the depth they
// look for (depth + i, distinct for every i), so a stored depth names the one
// walk it can concern, i = stored - depth. At most one walk is inside a
// darkened run at any row (a run ends at the first pixel of another depth), so
// the state is one flag plus which walks have ended. The columns of a strip
// are walked together, screen row by screen row, so the DepthBuffer is read
// along its rows rather than one cache line per row and column, and a row
// where no run is open and no pixel holds a depth some shadow row looks for
// at a level it darkens is passed over after one quick check: there every walk
// either does not see its depth or passes over a lower level, which changes
// neither a pixel nor a walk. For the same reason a row with no run open
// visits only the pixels that pass that check. The result is identical to the
// pixel-by-pixel walk, which remains for shadow images too tall for the
// per-column state.
//
// CastShadows casts many shadows over one DepthBuffer. A summary of its rows
// (sprite/depth_summary.h) says, per band of columns, which depths and levels
// a row holds at all; a walk with no run open goes straight to the next row
// where one of its bands holds a depth it looks for at a level it darkens,
// instead of testing the pixels of every row on the way.
//
// The mask walk. For a shadow image of at most 32 rows (the game's have 23)
// a column's state fits two words, so every pixel of a row takes the same few
// steps, with no look-up in the flags and no branch, and a vector of columns
// takes them together (sprite/shadow_mask_walk.h, which shows why its step
// darkens the pixels this walk darkens). The builds with vectors take the
// mask walk (the build in use says which, gfx/processor.h); the one-pixel
// build keeps the flags, whose open run costs one comparison a pixel, as do
// taller shadow images.
//
// Each cast also keeps the rows and columns where it darkened: it marks that
// box written on the screen (MarkScreenArea), so a frame restores just that,
// and CastShadows can tell its caller the bounding box of what changed.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "sprite/depth.h"
#include "sprite/depth_summary.h"
#include "sprite/depth_surface.h"
#include "sprite/shadow_scan.h"

namespace {

// Shadow rows the shared column walk keeps state for on the stack; taller
// shadow images take the pixel-by-pixel walk. A strip of columns walked
// together holds one flag per shadow row and column, at most WalkingFlags, and
// is at most 64 columns wide so that one bit mask can name any of its columns.
constexpr int32_t SharedWalkRows = 1024;
constexpr int32_t WalkingFlags = 16384;
constexpr int32_t MaxStripColumns = 64;

inline uint32_t Halve(uint32_t pixel) {
    return (pixel >> 1) & 0x007F7F7Fu;
}

// Where the casts have darkened so far, empty when they have darkened
// nothing. Every darkened pixel lies on the surface, so the box fits 32 bits.
struct DarkenedBox {
    PixelArea area = {0, 0, 0, 0};
    void Add(int64_t l, int64_t t, int64_t r, int64_t b) {
        area = JoinAreas(area, {int32_t(l), int32_t(t), int32_t(r), int32_t(b)});
    }
    void AddPixel(int64_t column, int64_t row) { Add(column, row, column + 1, row + 1); }
    // Columns c0 + k for the bits k of columns, on rows [t, b); nothing when
    // columns is 0.
    void AddColumns(int64_t c0, uint64_t columns, int64_t t, int64_t b) {
        if (columns != 0)
            Add(c0 + std::countr_zero(columns), t, c0 + 64 - std::countl_zero(columns), b);
    }
};

struct ShadowCast {
    const ImageBuffer* shadow;
    DepthSurface surface;
    int32_t x, y;                 // top-left of the shadow image on the screen
    int32_t col0, col1;           // visible shadow columns [col0, col1)
    uint16_t depth16;             // depth of shadow row 0
    int16_t level;                // height + HeightBias: the lowest level darkened
    const DepthSummary* summary;  // of the DepthBuffer, or null
    const ShadowScans* scans;     // of the build in use
    DarkenedBox* darkened;        // widened by every pixel darkened
};

// The summary's rows for columns [j0, j0 + n) of the cast; false when there is
// no summary or the depths the walks look for wrap past the largest signed
// depth, where a range test would not hold.
bool MakeSummaryFilter(const ShadowCast& cast, int32_t j0, int32_t n, SummaryRowFilter* filter) {
    if (!cast.summary) return false;
    const int32_t lowDepth = int16_t(cast.depth16);
    const int32_t highDepth = lowDepth + int32_t(cast.shadow->height) - 1;
    if (highDepth > INT16_MAX) return false;
    const int32_t left = cast.x + j0;
    const int32_t firstBand = left / SummaryBandWidth, lastBand = (left + n - 1) / SummaryBandWidth;
    filter->bands = lastBand - firstBand + 1;
    for (int32_t band = 0; band < filter->bands; ++band) {
        filter->leastDepth[band] = cast.summary->leastDepth[firstBand + band];
        filter->mostDepth[band] = cast.summary->mostDepth[firstBand + band];
        filter->highestLevel[band] = cast.summary->highestLevel[firstBand + band];
    }
    filter->lowDepth = int16_t(lowDepth);
    filter->highDepth = int16_t(highDepth);
    filter->level = cast.level;
    return true;
}

// nextRunStartRow, looking only at the rows the filter lets through.
int64_t NextFilteredRunStartRow(const ShadowScans& scans, const RunStartScan& scan,
                                const SummaryRowFilter& filter, int64_t row, int64_t end,
                                uint64_t* columns) {
    for (;; ++row) {
        row = scans.nextSummaryRow(filter, row, end);
        if (row == end) return end;
        if (scans.nextRunStartRow(scan, row, row + 1, columns) == row) return row;
    }
}

// One shadow pixel (row i, column j) walking its column alone.
void WalkOnePixel(const ShadowCast& cast, int32_t i, int32_t j) {
    const int64_t start = int64_t(cast.y) + i;
    if (start >= cast.surface.height) return;
    const int64_t cx = int64_t(cast.x) + j;
    const uint16_t wanted = uint16_t(cast.depth16 + i);
    bool darkened = false;
    for (int64_t r = std::max<int64_t>(start, 0); r < cast.surface.height; ++r) {
        const uint32_t b = cast.surface.depth[r * cast.surface.depthStride + cx];
        if (uint16_t(b) == wanted) {
            if (HeightHalf(b) >= cast.level) {
                uint32_t& pixel = cast.surface.screen[r * cast.surface.screenStride + cx];
                pixel = Halve(pixel);
                cast.darkened->AddPixel(cx, r);
                darkened = true;
            }
        } else if (darkened) {
            return;
        }
    }
}

void CastPixelByPixel(const ShadowCast& cast) {
    const int32_t h = int32_t(cast.shadow->height);
    for (int32_t i = 0; i < h; ++i) {
        const uint32_t* row = ImageRow32(cast.shadow, i);
        for (int32_t j = cast.col0; j < cast.col1; ++j) {
            if (row[j] != TransparentPixel) WalkOnePixel(cast, i, j);
        }
    }
}

// Every shadow row of columns [j0, j0 + n) in one walk down the screen,
// row by row across the strip so the DepthBuffer is read along its rows. Each
// column keeps the state of the shared column walk: which of its shadow rows
// are still walking (walking[i * n + k]) and which one's darkened run the
// previous screen row continued (inRun[k], -1 for none). A column whose walks
// have all ended has no row walking and no run, so it changes nothing further
// and needs no separate check; the strip stops once every walk has ended.
void CastStrip(const ShadowCast& cast, int32_t j0, int32_t n, uint8_t* walking, int32_t* inRun) {
    const int32_t h = int32_t(cast.shadow->height);
    const int32_t stride = PixelStride(cast.shadow);
    const int32_t screenHeight = cast.surface.height;

    int32_t remaining = 0;
    int32_t firstRow = -1;
    const uint32_t* texelRow = ImageRow32(cast.shadow, 0) + j0;
    for (int32_t i = 0; i < h; ++i, texelRow += stride) {
        uint8_t* flags = walking + i * n;
        if (int64_t(cast.y) + i >= screenHeight) {  // a walk below the screen never starts
            std::fill(flags, flags + n, uint8_t(0));
            continue;
        }
        // Branch-free, so the compiler compares several texels at a time.
        int32_t starting = 0;
        for (int32_t k = 0; k < n; ++k) {
            const uint8_t starts = texelRow[k] != TransparentPixel;
            flags[k] = starts;
            starting += starts;
        }
        if (starting > 0 && firstRow < 0) firstRow = i;
        remaining += starting;
    }
    if (remaining == 0) return;
    for (int32_t k = 0; k < n; ++k) inRun[k] = -1;

    // Rows above a column's first walk are harmless to visit: no walk there has
    // started (r < y + i), so nothing is darkened and no run is open.
    const int64_t cx = int64_t(cast.x) + j0;
    const uint16_t depth16 = cast.depth16;
    const int16_t level = cast.level;
    int32_t openRuns = 0;
    // The strip's columns darkened (bit k for column k), on rows [top,
    // bottom). A run goes on in the column where it started, so only a start
    // adds a column; the first pixel darkened starts a run on a row where none
    // was open, which sets top; the rows come in order, so each pixel
    // darkened moves bottom to its row.
    uint64_t darkenedColumns = 0;
    int64_t top = -1, bottom = -1;
    const RunStartScan scan = {
        cast.surface.depth + cx, cast.surface.depthStride, n, depth16, h, level};
    SummaryRowFilter filter;
    const bool filtered = MakeSummaryFilter(cast, j0, n, &filter);
    // The walk, every way out of which returns here.
    [&] {
        for (int64_t r = std::max<int64_t>(int64_t(cast.y) + firstRow, 0); r < screenHeight; ++r) {
            // With no run open, a row changes something only where a pixel could
            // start a run, and only at those pixels; most rows have none.
            uint64_t starts = 0;
            if (openRuns == 0) {
                r = filtered ? NextFilteredRunStartRow(*cast.scans, scan, filter, r, screenHeight,
                                                       &starts)
                             : cast.scans->nextRunStartRow(scan, r, screenHeight, &starts);
                if (r == screenHeight) return;
            }
            const uint32_t* buffer = cast.surface.depth + r * cast.surface.depthStride + cx;
            uint32_t* screen = cast.surface.screen + r * cast.surface.screenStride + cx;
            // Walk i has started once r >= y + i (rows above the screen start at
            // row 0), so the walks that may start a run here are i < started.
            const uint32_t started = uint32_t(std::clamp<int64_t>(r - cast.y + 1, 0, h));
            // Walk i, looking for pixel k's depth, starts a darkened run there if
            // it has started, still walks and the level is high enough.
            const auto startRun = [&](int32_t k, uint32_t i) {
                if (i < started && walking[i * n + k] && HeightHalf(buffer[k]) >= level) {
                    screen[k] = Halve(screen[k]);
                    darkenedColumns |= uint64_t(1) << k;
                    bottom = r + 1;
                    ++openRuns;
                    inRun[k] = int32_t(i);
                }
            };
            if (openRuns == 0) {
                for (; starts != 0; starts &= starts - 1) {
                    const int32_t k = std::countr_zero(starts);
                    startRun(k, uint16_t(uint16_t(buffer[k]) - depth16));
                }
                if (openRuns > 0 && top < 0) top = r;
                continue;
            }
            for (int32_t k = 0; k < n; ++k) {
                const uint32_t b = buffer[k];
                // The one walk that looks for this depth: depth + i == stored (16-bit).
                const uint32_t i = uint16_t(uint16_t(b) - depth16);
                const int32_t run = inRun[k];
                // The run goes on (-1 never equals i): its walk is on and started.
                if (uint32_t(run) == i) {
                    if (HeightHalf(b) >= level) {
                        screen[k] = Halve(screen[k]);
                        bottom = r + 1;
                    }
                    continue;
                }
                if (run >= 0) {
                    walking[run * n + k] = 0;
                    inRun[k] = -1;
                    --openRuns;
                    if (--remaining == 0) return;
                }
                startRun(k, i);
            }
        }
    }();
    cast.darkened->AddColumns(cx, darkenedColumns, top, bottom);
}

// Every shadow row of columns [j0, j0 + n) (n at most MaskWalkLanes) in one
// mask walk. The walker's lanes cover the strip in whole vectors: lane l is
// screen column c0 + l, c0 moved left of the strip where the last vector
// would pass the surface's right edge (the surface is at least MaskWalkLanes
// wide, so c0 >= 0).
void CastMaskStrip(const ShadowCast& cast, int32_t j0, int32_t n, const MaskWalker& walker) {
    const int64_t cx = int64_t(cast.x) + j0;
    const int32_t lanes = (n + walker.width - 1) / walker.width * walker.width;
    const int64_t c0 = std::min<int64_t>(cx, int64_t(cast.surface.width) - lanes);
    MaskWalk walk;
    walk.screen = cast.surface.screen + c0;
    walk.depth = cast.surface.depth + c0;
    walk.screenStride = cast.surface.screenStride;
    walk.depthStride = cast.surface.depthStride;
    walk.lanes = lanes;
    walk.texels = ImageRow32(cast.shadow, 0) + j0;
    walk.texelStride = PixelStride(cast.shadow);
    walk.rows = int32_t(cast.shadow->height);
    walk.columns = n;
    walk.offset = int32_t(cx - c0);
    walk.depth16 = cast.depth16;
    walk.level = cast.level;
    walk.y = cast.y;
    walk.end = cast.surface.height;
    SummaryRowFilter filter;
    walk.filter = MakeSummaryFilter(cast, j0, n, &filter) ? &filter : nullptr;
    const MaskWalkDarkened darkened = walker.walk(walk);
    cast.darkened->AddColumns(c0, darkened.lanes, darkened.top, darkened.bottom);
}

// One cast on the surface, with the summary when it describes the surface.
void CastWalks(const DepthSurface& surface, const DepthSummary* summary, const ShadowScans& scans,
               int32_t x, int32_t y, int32_t depth, int32_t height, const ImageBuffer* shadowImage,
               DarkenedBox* darkened) {
    if (!shadowImage || shadowImage->bytesPerPixel != 4) return;
    ShadowCast cast;
    cast.shadow = shadowImage;
    cast.surface = surface;
    cast.summary = summary;
    cast.scans = &scans;
    cast.darkened = darkened;
    const int32_t w = int32_t(shadowImage->width);
    if (x >= cast.surface.width || int64_t(x) + w <= 0 || y >= cast.surface.height) return;
    cast.x = x;
    cast.y = y;
    cast.col0 = std::max(-x, 0);
    cast.col1 = int32_t(std::min<int64_t>(w, int64_t(cast.surface.width) - x));
    cast.depth16 = uint16_t(depth);
    cast.level = int16_t(HeightLevel(height));

    if (scans.maskWalker && shadowImage->height >= 1 &&
        shadowImage->height <= uint32_t(MaskWalkRows) && cast.surface.width >= MaskWalkLanes) {
        for (int32_t j = cast.col0; j < cast.col1; j += MaskWalkLanes)
            CastMaskStrip(cast, j, std::min(MaskWalkLanes, cast.col1 - j), *scans.maskWalker);
        return;
    }
    if (int32_t(shadowImage->height) > SharedWalkRows) {
        CastPixelByPixel(cast);
        return;
    }
    // Strips of columns narrow enough that their walking flags fit the stack.
    uint8_t walking[WalkingFlags];
    int32_t inRun[MaxStripColumns];
    const int32_t stripWidth =
        std::min(MaxStripColumns, WalkingFlags / std::max(int32_t(shadowImage->height), 1));
    for (int32_t j = cast.col0; j < cast.col1; j += stripWidth)
        CastStrip(cast, j, std::min(stripWidth, cast.col1 - j), walking, inRun);
}

// One cast on the screen: its walks, then the area it darkened marked
// written on the screen and added to darkened.
void CastOne(const DepthSurface& surface, const DepthSummary* summary, const ShadowScans& scans,
             int32_t x, int32_t y, int32_t depth, int32_t height, const ImageBuffer* shadowImage,
             DarkenedBox* darkened) {
    DarkenedBox own;
    CastWalks(surface, summary, scans, x, y, depth, height, shadowImage, &own);
    if (AreaEmpty(own.area)) return;
    MarkScreenArea(own.area);
    darkened->area = JoinAreas(darkened->area, own.area);
}

}  // namespace

void CastShadow(int32_t x, int32_t y, int32_t depth, int32_t height,
                const ImageBuffer* shadowImage) {
    DarkenedBox darkened;
    CastOne(CurrentDepthSurface(), nullptr, ActiveShadowScans(), x, y, depth, height, shadowImage,
            &darkened);
}

void CastShadows(const ShadowCaster* casters, int32_t count, const DepthSummary* summary,
                 PixelArea* darkened) {
    const DepthSurface surface = CurrentDepthSurface();
    if (summary && !SummaryDescribes(*summary, surface.width, surface.height)) summary = nullptr;
    const ShadowScans scans = ActiveShadowScans();
    DarkenedBox box;
    for (int32_t k = 0; k < count; ++k) {
        const ShadowCaster& caster = casters[k];
        CastOne(surface, summary, scans, caster.x, caster.y, caster.depth, caster.height,
                caster.shadowImage, &box);
    }
    if (darkened) *darkened = JoinAreas(*darkened, box.area);
}
