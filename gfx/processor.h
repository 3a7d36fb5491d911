// gfx/processor.h — the builds of the vector loops, and the one choice among
// them that every library's loops follow (gfx/blend.cpp, png/kernels.cpp,
// sprite/depth_draw.cpp, sprite/shadow_scan.cpp).
//
// A build's loops are compiled where the build targets its instruction set
// (ISOBLOCKS_VECTOR_SETS in the top CMakeLists.txt), which also picks the two
// files that answer for it: gfx/processor_sse2.cpp or gfx/processor_plain.cpp
// say whether the program has SSE2 loops (every processor an SSE2 build runs
// on has SSE2), and gfx/processor_cpuid.cpp asks the processor about AVX2
// where the program has AVX2 loops; elsewhere gfx/processor_no_avx2.cpp
// answers no.
#pragma once

// The builds, narrowest first: one pixel (or byte) at a time, SSE2, AVX2.
enum class VectorBuild { Scalar, Sse2, Avx2 };

// Whether this program has the build's loops and this processor runs them;
// always for Scalar.
bool ProcessorRuns(VectorBuild build);

// The build whose loops every library runs: at first use the widest that
// ProcessorRuns (the processor is asked then, never by a static initialiser).
VectorBuild ActiveVectorBuild();

// Makes `build` the one in use, for the tests and benchmarks that compare the
// builds; false, changing nothing, where ProcessorRuns says no. Called while
// no other thread draws or decodes.
bool SelectVectorBuild(VectorBuild build);

// Of one loop's builds (null where a build has no such loop), the one of
// `build`, or where that build has none the widest narrower one: an AVX2
// build with no AVX2 copy of a loop runs the SSE2 copy. Scalar is never null.
template <typename Loop>
Loop LoopOfBuild(VectorBuild build, Loop scalar, Loop sse2, Loop avx2) {
    if (build == VectorBuild::Avx2 && avx2) return avx2;
    if (build != VectorBuild::Scalar && sse2) return sse2;
    return scalar;
}

// The two answers the build chooses (see the top of this file).
bool ProgramHasSse2();
bool ProcessorRunsAvx2();  // whether the program has AVX2 loops and the processor runs them
