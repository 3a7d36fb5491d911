// The row scans of the shared shadow walk, one pixel at a time: for builds
// that target no SSE2 (the top CMakeLists.txt). There is no mask walk: the
// shadows keep to the shared walk's flags.
#include "sprite/shadow_scan.h"

int64_t NextRunStartRow(const RunStartScan& scan, int64_t row, int64_t end, uint64_t* columns) {
    for (; row < end; ++row) {
        *columns = RunStartColumnsFrom(scan, scan.column0 + row * scan.stride, 0, 0);
        if (*columns != 0) return row;
    }
    return end;
}

int64_t NextSummaryRow(const SummaryRowFilter& filter, int64_t row, int64_t end) {
    for (; row < end; ++row)
        if (SummaryRowMayStart(filter, row)) return row;
    return end;
}

void SummariseColumn(const SummaryColumn& column) {
    const uint32_t* pixels = column.pixels;
    for (int32_t i = 0; i < column.rows; ++i, pixels += column.stride)
        StoreSpan(column, i,
                  SummarisePixelsFrom(pixels, 0, column.n, {INT16_MAX, INT16_MIN, INT16_MIN}));
}

MaskWalkKernel Sse2MaskWalk() {
    return nullptr;
}
