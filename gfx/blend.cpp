// gfx/blend.cpp — the one-pixel build of the row blend every program has, and
// the choice of the build in use (gfx/blend_kernels.h).
#include "gfx/blend_kernels.h"
#include "gfx/blend_pixel.h"
#include "gfx/processor.h"

namespace {

void ScalarRows(uint32_t* dest, size_t destPitch, const uint32_t* source, size_t sourcePitch,
                int count, int rows) {
    auto* into = reinterpret_cast<uint8_t*>(dest);
    const auto* from = reinterpret_cast<const uint8_t*>(source);
    for (int row = 0; row < rows; ++row, into += destPitch, from += sourcePitch) {
        BlendVisiblePixelsFrom(reinterpret_cast<uint32_t*>(into),
                               reinterpret_cast<const uint32_t*>(from), 0, count);
    }
}

// The widest build this program has and this processor runs.
BlendRowsKernel WidestBlendRows() {
    if (Avx2BlendRows() && ProcessorRunsAvx2()) return Avx2BlendRows();
    if (Sse2BlendRows()) return Sse2BlendRows();
    return ScalarBlendRows();
}

}  // namespace

BlendRowsKernel ScalarBlendRows() {
    return ScalarRows;
}

BlendRowsKernel ActiveBlendRows() {
    static const BlendRowsKernel active = WidestBlendRows();
    return active;
}
