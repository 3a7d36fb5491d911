// png/filter_average.h — the vector loops that undo the Average filter on 3-
// and 4-byte units (internal to png/; built into each instruction set's file
// of png/filters_*.cpp, see png/filter_lanes.h).
//
// The sum s = a + b + 2 raw (a left, b up), worked out in 16-bit lanes
// shifted left by 7, holds (s >> 1) mod 256 = ((a + b) >> 1) + raw, the
// result, in its high byte; the bits lost above carry nothing into it. So
// with a chunk's (b + 2 raw) << 7 prepared, each step on the chain is one
// shift and one add: the last result's lanes shifted right by 1 hold a << 7
// plus at most 127 below it.
#pragma once

#include "png/filter_lanes.h"

namespace {

// The pixels from byte i to the end of the row one at a time; `left` is the
// pixel before byte i as 16-bit lanes (0 for the first pixel of the row).
template <uint32_t Unit>
void UndoAveragePixels(uint8_t* out, const uint8_t* in, const uint8_t* previous, size_t i,
                       size_t length, __m128i left) {
    for (; i < length; i += Unit) {
        const __m128i up = PixelAt<Unit>(previous + i);
        left = _mm_add_epi8(PixelAt<Unit>(in + i), _mm_srli_epi16(_mm_add_epi16(left, up), 1));
        StorePixel(out + i, left);
    }
}

// One chunk of an Average row; `high` is the pixel before the chunk with its
// bytes in the high bytes of 16-bit lanes, and becomes the chunk's last.
template <typename V, uint32_t Unit>
inline __m128i UndoAverageChunk(uint8_t* out, const uint8_t* in, const uint8_t* previous,
                                __m128i high) {
    alignas(32) int16_t steps[ChunkPixels * 4];
    for (size_t k = 0; k < ChunkPixels; k += V::LanePixels) {
        const auto up = V::template LoadPixels<Unit>(previous + k * Unit);
        const auto raw = V::template LoadPixels<Unit>(in + k * Unit);
        V::StoreLanes(steps + 4 * k, V::Times128(V::Add(up, V::Add(raw, raw))));
    }
    for (size_t k = 0; k < ChunkPixels; ++k) {
        high = _mm_add_epi16(_mm_srli_epi16(high, 1), LoadLanes(steps + 4 * k));
        StorePixel(out + k * Unit, _mm_srli_epi16(high, 8));
    }
    return high;
}

template <typename V, uint32_t Unit>
void UndoAverageChunks(uint8_t* out, const uint8_t* in, const uint8_t* previous, size_t length) {
    constexpr size_t Bytes = ChunkPixels * Unit;
    __m128i high = _mm_setzero_si128();
    size_t i = 0;
    for (; i + Bytes <= length; i += Bytes) {
        high = UndoAverageChunk<V, Unit>(out + i, in + i, previous + i, high);
    }
    UndoAveragePixels<Unit>(out, in, previous, i, length, _mm_srli_epi16(high, 8));
}

// Two successive Average rows, the second against the first, walked
// together: the second runs one chunk behind, so the part of the first row
// above its chunk is done, and both chains share one register. For builds
// whose record has V::LoadPixelPairs (AVX2).
template <typename V, uint32_t Unit>
void UndoAveragePair(uint8_t* out, const uint8_t* in, uint8_t* nextOut, const uint8_t* nextIn,
                     const uint8_t* previous, size_t length) {
    constexpr size_t Bytes = ChunkPixels * Unit;
    if (length < Bytes) {
        UndoAverageChunks<V, Unit>(out, in, previous, length);
        UndoAverageChunks<V, Unit>(nextOut, nextIn, out, length);
        return;
    }
    __m128i both = _mm_unpacklo_epi64(
        UndoAverageChunk<V, Unit>(out, in, previous, _mm_setzero_si128()), _mm_setzero_si128());
    // The first row's chunk from i, the second row's from j.
    size_t i = Bytes;
    for (; i + Bytes <= length; i += Bytes) {
        const size_t j = i - Bytes;
        alignas(32) int16_t steps[ChunkPixels * 8];
        for (size_t k = 0; k < ChunkPixels; k += 2) {
            const auto up =
                V::template LoadPixelPairs<Unit>(previous + i + k * Unit, out + j + k * Unit);
            const auto raw =
                V::template LoadPixelPairs<Unit>(in + i + k * Unit, nextIn + j + k * Unit);
            V::StoreLanes(steps + 8 * k, V::Times128(V::Add(up, V::Add(raw, raw))));
        }
        for (size_t k = 0; k < ChunkPixels; ++k) {
            both = _mm_add_epi16(_mm_srli_epi16(both, 1), LoadBothLanes(steps + 8 * k));
            StorePixelPair(out + i + k * Unit, nextOut + j + k * Unit, _mm_srli_epi16(both, 8));
        }
    }
    UndoAveragePixels<Unit>(out, in, previous, i, length, _mm_srli_epi16(_mm_move_epi64(both), 8));
    const size_t j = i - Bytes;
    const __m128i nextHigh =
        UndoAverageChunk<V, Unit>(nextOut + j, nextIn + j, out + j, _mm_srli_si128(both, 8));
    UndoAveragePixels<Unit>(nextOut, nextIn, out, i, length, _mm_srli_epi16(nextHigh, 8));
}

}  // namespace
