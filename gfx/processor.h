// gfx/processor.h — what the processor runs, for the libraries that pick a
// vector build of their loops at run time (png/kernels.cpp,
// sprite/depth_draw.cpp).
//
// The only instruction set asked about is AVX2: the SSE2 builds are chosen
// by the build alone (every x86-64 processor has SSE2, and the browser build
// is compiled for it). gfx/processor_cpuid.cpp asks the processor where the
// build targets AVX2; elsewhere gfx/processor_no_avx2.cpp answers no.
#pragma once

// Whether this program has AVX2 loops and this processor (and its operating
// system) runs them. Identifies the processor itself before asking, so it
// is safe to call at any time, a static initialiser included.
bool ProcessorRunsAvx2();
