// png/kernels.h — the builds of the decoder's row loops, and the tables of
// the build in use (png/kernels.cpp; internal to png/).
//
// Each vector build lies in files of its own, which the build compiles for
// the instruction sets it targets (ISOBLOCKS_VECTOR_SETS in the top
// CMakeLists.txt): png/filters_sse2.cpp for SSE2, png/filters_avx2.cpp and
// png/convert_avx2.cpp for AVX2. Where a set is left out,
// png/kernels_plain.cpp (SSE2) or png/kernels_no_avx2.cpp (AVX2) stands in
// with empty tables. Every build gives the same bytes as the plain loops;
// the tests hold each one to them. The build in use is the one
// gfx/processor.h chooses for every library.
#pragma once

#include "png/context.h"
#include "png/filters.h"

// The converters a vector build has, null where the plain loops serve.
struct VectorConverterTable {
    RowConverter rgb8;      // 8-bit RGB without a colour key, rows of any step
    RowConverter rgba8;     // 8-bit RGBA, rows of any step
    RowConverter indexed8;  // 8-bit palette indices and grey samples, contiguous rows only
};

const VectorFilterTable& Sse2FilterTable();
const VectorFilterTable& Avx2FilterTable();
const VectorConverterTable& Avx2ConverterTable();

// The loops of the build in use (ActiveVectorBuild, gfx/processor.h); the
// plain loops serve where an entry is null.
const VectorFilterTable& ActiveFilterTable();
const VectorConverterTable& ActiveConverterTable();
