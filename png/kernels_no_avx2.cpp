// png/kernels_no_avx2.cpp — stands in for png/filters_avx2.cpp and
// png/convert_avx2.cpp where the build targets no AVX2 (the top
// CMakeLists.txt): empty tables, so the AVX2 build is never picked.
#include "png/kernels.h"

namespace {

constexpr VectorFilterTable NoFilters = {};
constexpr VectorConverterTable NoConverters = {};

}  // namespace

const VectorFilterTable& Avx2FilterTable() {
    return NoFilters;
}

const VectorConverterTable& Avx2ConverterTable() {
    return NoConverters;
}
