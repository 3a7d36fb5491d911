// The row test of the shared shadow walk, one pixel at a time: for processors
// other than x86-64 (sprite/CMakeLists.txt).
#include "sprite/shadow_scan.h"

uint64_t RunStartColumns(const uint32_t* buffer, int32_t n, uint16_t depth16, int32_t h,
                         int16_t level) {
    return RunStartColumnsFrom(0, 0, buffer, n, depth16, h, level);
}
