// Every build of the vector loops that this program has and this processor
// runs (gfx/processor.h), for tests that hold the builds to one another; the
// build in use is put back when the holder goes.
#pragma once

#include <vector>

#include "gfx/processor.h"

class EachVectorBuild {
public:
    EachVectorBuild() : saved_(ActiveVectorBuild()) {}
    ~EachVectorBuild() { SelectVectorBuild(saved_); }
    EachVectorBuild(const EachVectorBuild&) = delete;
    EachVectorBuild& operator=(const EachVectorBuild&) = delete;

    // Narrowest first; selecting one is SelectVectorBuild.
    std::vector<VectorBuild> Builds() const {
        std::vector<VectorBuild> builds;
        for (const VectorBuild build : {VectorBuild::Scalar, VectorBuild::Sse2, VectorBuild::Avx2})
            if (ProcessorRuns(build)) builds.push_back(build);
        return builds;
    }

private:
    VectorBuild saved_;
};

inline const char* VectorBuildName(VectorBuild build) {
    switch (build) {
        case VectorBuild::Avx2:
            return "AVX2";
        case VectorBuild::Sse2:
            return "SSE2";
        default:
            return "scalar";
    }
}
