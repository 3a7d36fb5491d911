// gfx/blend_kernels.h — the builds of BlendPixels and of the blend of many
// short rows at once that text drawing uses (internal to gfx/, and the tests).
//
// A BlendRowsKernel blends `rows` rows of `count` 32-bit pixels by the rule of
// BlendPixels (gfx/image.h, gfx/blend_pixel.h), top row first, the rows
// destPitch bytes apart in dest and sourcePitch bytes apart in source. Source
// pixels of alpha 0 are passed over, as the blend would leave their target
// pixels as they are. DrawText makes one call per glyph.
//
// The one-pixel build (gfx/blend.cpp) is in every program; the vector builds
// lie in files of their own, compiled for the instruction sets the build
// targets (ISOBLOCKS_VECTOR_SETS in the top CMakeLists.txt): four pixels at a
// time in gfx/blend_sse2.cpp, eight rows' pixels in gfx/blend_avx2.cpp (whose
// BlendPixels is the SSE2 one). Where a set is left out, gfx/blend_plain.cpp
// (SSE2) or gfx/blend_no_avx2.cpp (AVX2) answers null. Every build gives the
// bytes of the one-pixel rule; the tests hold each one to it. The build in use
// is the one gfx/processor.h chooses for every library.
#pragma once

#include <cstddef>
#include <cstdint>

using BlendRowsKernel = void (*)(uint32_t* dest, size_t destPitch, const uint32_t* source,
                                 size_t sourcePitch, int count, int rows);
using BlendPixelsKernel = void (*)(uint32_t* dest, const uint32_t* source, int count);

BlendRowsKernel ScalarBlendRows();
BlendRowsKernel Sse2BlendRows();  // null where the build has no SSE2
BlendRowsKernel Avx2BlendRows();  // null where the build has no AVX2
BlendPixelsKernel ScalarBlendPixels();
BlendPixelsKernel Sse2BlendPixels();  // null where the build has no SSE2

// The row blend of the build in use (ActiveVectorBuild, gfx/processor.h).
BlendRowsKernel ActiveBlendRows();
