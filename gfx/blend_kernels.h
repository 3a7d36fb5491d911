// gfx/blend_kernels.h — the blend of many short rows at once, in the builds
// text drawing chooses among (internal to gfx/, and the tests).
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
// time in gfx/blend_sse2.cpp, eight in gfx/blend_avx2.cpp. Where a set is left
// out, gfx/blend_plain.cpp (SSE2) or gfx/blend_no_avx2.cpp (AVX2) answers
// null. Every build gives the bytes of the one-pixel rule; the tests hold each
// one to it.
#pragma once

#include <cstddef>
#include <cstdint>

using BlendRowsKernel = void (*)(uint32_t* dest, size_t destPitch, const uint32_t* source,
                                 size_t sourcePitch, int count, int rows);

BlendRowsKernel ScalarBlendRows();
BlendRowsKernel Sse2BlendRows();  // null where the build has no SSE2
BlendRowsKernel Avx2BlendRows();  // null where the build has no AVX2; ask ProcessorRunsAvx2 first

// The widest build this program has and this processor runs, chosen on first
// use (the processor is asked then, never by a static initialiser).
BlendRowsKernel ActiveBlendRows();
