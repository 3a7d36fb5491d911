// png/kernels.h — the builds of the decoder's row loops, and the one place
// that picks among them (png/kernels.cpp; internal to png/).
//
// Each vector build lies in files of its own, which the build compiles for
// the instruction sets it targets (ISOBLOCKS_VECTOR_SETS in the top
// CMakeLists.txt): png/filters_sse2.cpp for SSE2, png/filters_avx2.cpp and
// png/convert_avx2.cpp for AVX2. Where a set is left out,
// png/kernels_plain.cpp (SSE2) or png/kernels_no_avx2.cpp (AVX2) stands in
// with empty tables. Every build gives the same bytes as the plain loops;
// the tests hold each one to them.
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

// The builds, narrowest first.
enum class PngKernel { Plain, Sse2, Avx2 };

// The loops in use: at first use, the widest build this program has and this
// processor runs (the processor is asked then, never by a static
// initialiser).
const VectorFilterTable& ActiveFilterTable();
const VectorConverterTable& ActiveConverterTable();

// Makes `kernel` the build in use, for tests and benchmarks that compare the
// builds; false, changing nothing, when this program or processor lacks it.
bool SelectPngKernel(PngKernel kernel);
PngKernel ActivePngKernel();
