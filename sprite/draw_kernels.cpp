// Row loops of the sprite draws, one pixel at a time: the loops every
// processor runs, and the ones the vector loops are held to.
#include "sprite/draw_kernels.h"

namespace {

// --- one pixel ---------------------------------------------------------------

template <DrawMode M>
void ScalarWalk(const SpriteWalk& walk, DrawValues v) {
    ForEachRow(walk, [v](const uint32_t* f, const uint32_t* m, uint32_t* b, uint32_t* s,
                         int32_t n) { ScalarPixels<M>(f, m, b, s, 0, n, v); });
}

}  // namespace

const DrawKernels& ScalarDrawKernels() {
    static const DrawKernels kernels{ScalarWalk<DrawMode::Draw>, ScalarWalk<DrawMode::Overlay>,
                                     ScalarWalk<DrawMode::Stamp>};
    return kernels;
}
