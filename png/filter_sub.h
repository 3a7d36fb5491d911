// png/filter_sub.h — the vector loop that undoes the Sub filter on 1-, 3- and
// 4-byte units (internal to png/; built into each instruction set's file of
// png/filters_*.cpp, see png/filter_lanes.h).
#pragma once

#include "png/filter_lanes.h"

namespace {

// Sub as a running sum, a block at a time; the rest of the row byte by byte.
template <typename V, uint32_t Unit>
void UndoSubRunningSum(uint8_t* out, const uint8_t* in, const uint8_t*, size_t length) {
    constexpr size_t Block = Unit == 3 ? 12 : 16;
    __m128i last = _mm_setzero_si128();  // the previous block, finished
    size_t i = 0;
    for (; i + Block <= length; i += Block) {
        // For unit 3 this reads 4 bytes past the block.
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        last = RunningSum<V, Unit>(raw, CarryOf<V, Unit>(last));
        StoreBlock<Unit>(out + i, last);
    }
    // The first unit of a row has no left neighbour.
    for (; i < length && i < Unit; ++i) out[i] = in[i];
    for (; i < length; ++i) out[i] = uint8_t(in[i] + out[i - Unit]);
}

}  // namespace
