// gfx/blend.cpp — the one-pixel builds of BlendPixels and the row blend that
// every program has, and BlendPixels in the build in use (gfx/blend_kernels.h).
#include "gfx/blend_kernels.h"
#include "gfx/blend_pixel.h"
#include "gfx/image.h"
#include "gfx/processor.h"

namespace {

void ScalarRows(uint32_t* dest, size_t destPitch, const uint32_t* source, size_t sourcePitch,
                int count, int rows) {
    // Both pitches count bytes, not pixels, so the row pointers step as byte pointers and are cast
    // back to pixels for each row.
    auto* into = reinterpret_cast<uint8_t*>(dest);
    const auto* from = reinterpret_cast<const uint8_t*>(source);
    for (int row = 0; row < rows; ++row, into += destPitch, from += sourcePitch) {
        BlendVisiblePixelsFrom(reinterpret_cast<uint32_t*>(into),
                               reinterpret_cast<const uint32_t*>(from), 0, count);
    }
}

void ScalarPixels(uint32_t* dest, const uint32_t* source, int count) {
    BlendPixelsFrom(dest, source, 0, count);
}

}  // namespace

BlendRowsKernel ScalarBlendRows() {
    return ScalarRows;
}

BlendPixelsKernel ScalarBlendPixels() {
    return ScalarPixels;
}

BlendRowsKernel ActiveBlendRows() {
    // Takes the kernel for whole blocks of rows; BlendPixels below chooses separately for a single
    // run of pixels.
    return LoopOfBuild(ActiveVectorBuild(), ScalarBlendRows(), Sse2BlendRows(), Avx2BlendRows());
}

void BlendPixels(uint32_t* dest, const uint32_t* source, int count) {
    // The AVX2 place is null because only the row blend has an eight-pixel build. The template
    // argument is spelled out since nullptr carries no kernel type to deduce.
    LoopOfBuild<BlendPixelsKernel>(ActiveVectorBuild(), ScalarPixels, Sse2BlendPixels(), nullptr)(
        dest, source, count);
}
