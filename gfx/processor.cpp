// gfx/processor.cpp — the build of the vector loops in use (gfx/processor.h).
#include "gfx/processor.h"

namespace {

VectorBuild WidestVectorBuild() {
    if (ProcessorRuns(VectorBuild::Avx2)) return VectorBuild::Avx2;
    if (ProcessorRuns(VectorBuild::Sse2)) return VectorBuild::Sse2;
    return VectorBuild::Scalar;
}

// Chosen on first use rather than by a static initialiser.
VectorBuild& Active() {
    static VectorBuild active = WidestVectorBuild();
    return active;
}

}  // namespace

bool ProcessorRuns(VectorBuild build) {
    switch (build) {
        case VectorBuild::Avx2:
            return ProcessorRunsAvx2();
        case VectorBuild::Sse2:
            return ProgramHasSse2();
        default:
            return true;
    }
}

VectorBuild ActiveVectorBuild() {
    return Active();
}

bool SelectVectorBuild(VectorBuild build) {
    if (!ProcessorRuns(build)) return false;
    Active() = build;
    return true;
}
