// png/kernels.cpp — the tables of the row loops' build in use.
#include "png/kernels.h"

#include "gfx/processor.h"

namespace {

constexpr VectorFilterTable NoFilters = {};
constexpr VectorConverterTable NoConverters = {};

}  // namespace

const VectorFilterTable& ActiveFilterTable() {
    return *LoopOfBuild(ActiveVectorBuild(), &NoFilters, &Sse2FilterTable(), &Avx2FilterTable());
}

// SSE2 has no converters of its own.
const VectorConverterTable& ActiveConverterTable() {
    return *LoopOfBuild<const VectorConverterTable*>(ActiveVectorBuild(), &NoConverters, nullptr,
                                                     &Avx2ConverterTable());
}
