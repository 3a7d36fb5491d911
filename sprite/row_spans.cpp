// RowSpans: a set of pixels kept row by row as runs of columns.
#include <algorithm>

#include "sprite/depth.h"

bool AddToRowSpans(RowSpans* spans, PixelArea area) {
    const int32_t left = std::max(area.left, 0), right = std::min(area.right, ScreenWidth);
    const int32_t top = std::max(area.top, 0), bottom = std::min(area.bottom, ScreenHeight);
    if (left >= right || top >= bottom) return true;
    // Each row's runs with [left, right) joined in: the runs before it, one run
    // for it and every run it meets, and the runs after it.
    const auto place = [&](int32_t row, int16_t* runLeft, int16_t* runRight) {
        const int32_t count = spans->count[row];
        int32_t n = 0, k = 0;
        for (; k < count && spans->right[row][k] < left; ++k, ++n) {
            runLeft[n] = spans->left[row][k];
            runRight[n] = spans->right[row][k];
        }
        int32_t joinedLeft = left, joinedRight = right;
        for (; k < count && spans->left[row][k] <= right; ++k) {
            joinedLeft = std::min<int32_t>(joinedLeft, spans->left[row][k]);
            joinedRight = std::max<int32_t>(joinedRight, spans->right[row][k]);
        }
        if (n == MaxRowSpans) return -1;
        runLeft[n] = int16_t(joinedLeft);
        runRight[n++] = int16_t(joinedRight);
        for (; k < count; ++k, ++n) {
            if (n == MaxRowSpans) return -1;
            runLeft[n] = spans->left[row][k];
            runRight[n] = spans->right[row][k];
        }
        return n;
    };
    int16_t runLeft[MaxRowSpans], runRight[MaxRowSpans];
    for (int32_t row = top; row < bottom; ++row) {
        const int32_t n = place(row, runLeft, runRight);
        if (n < 0) return false;
        std::copy_n(runLeft, n, spans->left[row]);
        std::copy_n(runRight, n, spans->right[row]);
        spans->count[row] = uint8_t(n);
    }
    return true;
}
