// sprite/shadow_scan.cpp — the row scans of the shared shadow walk and the
// depth summary's column one pixel or row at a time, in every program, and
// the scans of the build in use (sprite/shadow_scan.h).
#include "sprite/shadow_scan.h"

#include "gfx/processor.h"

namespace {

int64_t ScalarNextRunStartRow(const RunStartScan& scan, int64_t row, int64_t end,
                              uint64_t* columns) {
    for (; row < end; ++row) {
        *columns = RunStartColumnsFrom(scan, scan.column0 + row * scan.stride, 0, 0);
        if (*columns != 0) return row;
    }
    return end;
}

int64_t ScalarNextSummaryRow(const SummaryRowFilter& filter, int64_t row, int64_t end) {
    for (; row < end; ++row)
        if (SummaryRowMayStart(filter, row)) return row;
    return end;
}

void ScalarSummariseColumn(const SummaryColumn& column) {
    const uint32_t* pixels = column.pixels;
    for (int32_t i = 0; i < column.rows; ++i, pixels += column.stride)
        StoreSpan(column, i,
                  SummarisePixelsFrom(pixels, 0, column.n, {INT16_MAX, INT16_MIN, INT16_MIN}));
}

constexpr ShadowScans ScalarScans = {ScalarNextRunStartRow, ScalarNextSummaryRow,
                                     ScalarSummariseColumn, nullptr};

}  // namespace

const ShadowScans& ScalarShadowScans() {
    return ScalarScans;
}

ShadowScans ActiveShadowScans() {
    const VectorBuild build = ActiveVectorBuild();
    const ShadowScans &sse2 = Sse2ShadowScans(), &avx2 = Avx2ShadowScans();
    return {
        LoopOfBuild(build, ScalarScans.nextRunStartRow, sse2.nextRunStartRow, avx2.nextRunStartRow),
        LoopOfBuild(build, ScalarScans.nextSummaryRow, sse2.nextSummaryRow, avx2.nextSummaryRow),
        LoopOfBuild(build, ScalarScans.summariseColumn, sse2.summariseColumn, avx2.summariseColumn),
        LoopOfBuild(build, ScalarScans.maskWalker, sse2.maskWalker, avx2.maskWalker)};
}
