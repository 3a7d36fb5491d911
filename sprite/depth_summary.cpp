// The per-row summary of the DepthBuffer: least and greatest depth and the
// greatest height level of every row of every band of columns.
#include "sprite/depth_summary.h"

#include <algorithm>
#include <cstring>

#include "sprite/depth.h"
#include "sprite/depth_surface.h"
#include "sprite/shadow_scan.h"

namespace {

// Rounds up, so a partly filled last band still counts: 33 columns give (33 + 31) / 32 = 2 bands,
// and 0 columns give 0.
int32_t BandsOf(int32_t width) {
    return (width + SummaryBandWidth - 1) / SummaryBandWidth;
}

// Cells [firstBand, lastBand] x [top, bottom) from the surface's pixels, in
// the build in use.
void SummariseCells(DepthSummary* summary, const DepthSurface& surface, int32_t firstBand,
                    int32_t lastBand, int32_t top, int32_t bottom) {
    const SummaryColumnKernel summarise = ActiveShadowScans().summariseColumn;
    for (int32_t band = firstBand; band <= lastBand; ++band) {
        const int32_t left = band * SummaryBandWidth;
        // The last band may be narrower than the rest: with a surface 100 columns wide, band 3
        // starts at column 96 and covers only 4. Results go in from index top, so each cell keeps
        // the row number of the surface.
        summarise({surface.depth + int64_t(top) * surface.depthStride + left, surface.depthStride,
                   std::min(SummaryBandWidth, surface.width - left), bottom - top,
                   &summary->leastDepth[band][top], &summary->mostDepth[band][top],
                   &summary->highestLevel[band][top]});
    }
}

// The surface, when a summary can describe all of it; width 0 otherwise.
DepthSurface SummarisableSurface() {
    DepthSurface surface = CurrentDepthSurface();
    // The summary's arrays have fixed sizes, so a larger surface would be written past their ends.
    // Size 0 makes SummariseWhole record no bands and no rows instead.
    if (surface.height > SummaryMaxRows || BandsOf(surface.width) > SummaryMaxBands)
        surface.width = surface.height = 0;
    return surface;
}

// The copy's pixels in place of the DepthBuffer's, when it is a 32-bit image
// at least the surface's size; width 0 otherwise.
DepthSurface CopySurface(const ImageBuffer* copy) {
    // The size stays that of the drawing surface even when the copy is larger, so the result still
    // matches in SummaryDescribes.
    DepthSurface surface = SummarisableSurface();
    if (!copy || copy->bytesPerPixel != 4 || int64_t(copy->width) < surface.width ||
        int64_t(copy->height) < surface.height) {
        surface.width = surface.height = 0;
        return surface;
    }
    // DepthSurface holds only writable pointers, hence the cast.
    surface.depth = const_cast<uint32_t*>(ImageRow32(copy, 0));
    surface.depthStride = PixelStride(copy);
    return surface;
}

void SummariseWhole(DepthSummary* summary, const DepthSurface& surface) {
    summary->bands = BandsOf(surface.width);
    summary->rows = surface.height;
    if (surface.width == 0 || surface.height == 0) {
        summary->bands = summary->rows = 0;
        return;
    }
    SummariseCells(summary, surface, 0, summary->bands - 1, 0, surface.height);
}

void SummariseArea(DepthSummary* summary, const DepthSurface& surface, PixelArea area) {
    // Refreshing part of the cells is valid only when the others already describe a surface of
    // this size. An empty surface also comes this way, and SummariseWhole then clears the summary.
    if (!SummaryDescribes(*summary, surface.width, surface.height)) {
        SummariseWhole(summary, surface);
        return;
    }
    const auto [left, top, right, bottom] = ClipArea(area, surface.width, surface.height);
    if (left >= right || top >= bottom) return;
    // Touched bands are read again over their full width, since a least or greatest value cannot
    // be corrected from the changed columns alone. right is exclusive: columns 30 to 63 have right
    // = 64 and end in band 63 / 32 = 1, not 2.
    SummariseCells(summary, surface, left / SummaryBandWidth, (right - 1) / SummaryBandWidth, top,
                   bottom);
}

}  // namespace

bool SummaryDescribes(const DepthSummary& summary, int32_t width, int32_t height) {
    return summary.bands > 0 && summary.bands == BandsOf(width) && summary.rows == height;
}

void SummariseDepthBuffer(DepthSummary* summary) {
    SummariseWhole(summary, SummarisableSurface());
}

void SummariseDepthArea(DepthSummary* summary, PixelArea area) {
    SummariseArea(summary, SummarisableSurface(), area);
}

void SummariseDepthCopy(DepthSummary* summary, const ImageBuffer* copy, PixelArea area) {
    SummariseArea(summary, CopySurface(copy), area);
}

void CopySummaryArea(DepthSummary* target, const DepthSummary& source, PixelArea area) {
    // Cells outside area would be left over from another layout, so the whole source is copied. An
    // empty source leaves target empty too, as the clipped area then has no columns.
    if (target->bands != source.bands || target->rows != source.rows) {
        target->bands = source.bands;
        target->rows = source.rows;
        area = {0, 0, source.bands * SummaryBandWidth, source.rows};
    }
    const auto [left, top, right, bottom] =
        ClipArea(area, source.bands * SummaryBandWidth, source.rows);
    if (left >= right || top >= bottom) return;
    // A band's rows are contiguous, so one block per array suffices: rows 10 to 49 take 40 * 2 =
    // 80 bytes.
    const size_t bytes = size_t(bottom - top) * sizeof(int16_t);
    for (int32_t band = left / SummaryBandWidth; band <= (right - 1) / SummaryBandWidth; ++band) {
        std::memcpy(&target->leastDepth[band][top], &source.leastDepth[band][top], bytes);
        std::memcpy(&target->mostDepth[band][top], &source.mostDepth[band][top], bytes);
        std::memcpy(&target->highestLevel[band][top], &source.highestLevel[band][top], bytes);
    }
}
