// png/kernels.cpp — picks the build of the row loops the decoder uses.
#include "png/kernels.h"

#include "gfx/processor.h"

namespace {

constexpr VectorFilterTable NoFilters = {};
constexpr VectorConverterTable NoConverters = {};

struct KernelBuild {
    PngKernel kernel;
    const VectorFilterTable* filters;
    const VectorConverterTable* converters;
};

KernelBuild BuildOf(PngKernel kernel) {
    switch (kernel) {
        case PngKernel::Avx2:
            return {kernel, &Avx2FilterTable(), &Avx2ConverterTable()};
        case PngKernel::Sse2:
            return {kernel, &Sse2FilterTable(), &NoConverters};
        default:
            return {PngKernel::Plain, &NoFilters, &NoConverters};
    }
}

// Whether the program has the build (its Up loop, present in every vector
// build, says so) and the processor runs it.
bool ProcessorRuns(PngKernel kernel) {
    if (kernel == PngKernel::Plain) return true;
    if (!BuildOf(kernel).filters->up) return false;
    return kernel != PngKernel::Avx2 || ProcessorRunsAvx2();
}

KernelBuild WidestBuild() {
    for (const PngKernel kernel : {PngKernel::Avx2, PngKernel::Sse2}) {
        if (ProcessorRuns(kernel)) return BuildOf(kernel);
    }
    return BuildOf(PngKernel::Plain);
}

// The build in use, chosen on first use.
KernelBuild& Active() {
    static KernelBuild active = WidestBuild();
    return active;
}

}  // namespace

const VectorFilterTable& ActiveFilterTable() {
    return *Active().filters;
}

const VectorConverterTable& ActiveConverterTable() {
    return *Active().converters;
}

bool SelectPngKernel(PngKernel kernel) {
    if (!ProcessorRuns(kernel)) return false;
    Active() = BuildOf(kernel);
    return true;
}

PngKernel ActivePngKernel() {
    return Active().kernel;
}
