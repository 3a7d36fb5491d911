// RowSpans: a set of pixels kept row by row as runs of columns.
#include <algorithm>

#include "sprite/depth.h"

bool AddToRowSpans(RowSpans* spans, PixelArea area) {
    const auto [left, top, right, bottom] = ClipArea(area, ScreenWidth, ScreenHeight);
    if (left >= right || top >= bottom) return true;
    // On each row the runs that meet [left, right) become one run with it, in
    // place: the runs after them move up one place, or down to follow it.
    for (int32_t row = top; row < bottom; ++row) {
        int16_t* lefts = spans->left[row];
        int16_t* rights = spans->right[row];
        const int32_t count = spans->count[row];
        int32_t first = 0;  // the first run that meets it, or the one after it
        while (first < count && rights[first] < left) ++first;
        int32_t end = first;  // past the last run that meets it
        int32_t joinedLeft = left, joinedRight = right;
        for (; end < count && lefts[end] <= right; ++end) {
            joinedLeft = std::min<int32_t>(joinedLeft, lefts[end]);
            joinedRight = std::max<int32_t>(joinedRight, rights[end]);
        }
        const int32_t joinedCount = count - (end - first) + 1;
        if (joinedCount > MaxRowSpans) return false;
        if (end == first) {  // meets none: the later runs make room
            std::copy_backward(lefts + first, lefts + count, lefts + count + 1);
            std::copy_backward(rights + first, rights + count, rights + count + 1);
        } else {
            std::copy(lefts + end, lefts + count, lefts + first + 1);
            std::copy(rights + end, rights + count, rights + first + 1);
        }
        lefts[first] = int16_t(joinedLeft);
        rights[first] = int16_t(joinedRight);
        spans->count[row] = uint8_t(joinedCount);
    }
    return true;
}
