// png/filter_paeth.h — the vector loops that undo the Paeth filter on 1-, 3-
// and 4-byte units (internal to png/; built into each instruction set's file
// of png/filters_*.cpp, see png/filter_lanes.h).
//
// The choice, worked out once here for the chunks and the row tails alike.
// With a left, b up and c upper left, Paeth's distances are pa = |b - c|,
// pb = |a - c| and pc = |a + b - 2c|; it picks a when pa is no greater than
// both others, else b when pb <= pc, else c. Write d = b - c, t = a - c:
// pa = |d|, pb = |t|, pc = |t + d|.
//  - a loses exactly when |t| < |d| or |t + d| < |d|. For d >= 0 that is t in
//    (-d, d) or (-2d, 0), together (-2d, d); for d < 0, t in (d, -2d). Either
//    way: a lies strictly between b and f = 3c - 2b (nowhere when d = 0).
//  - There, b wins when |t| <= |t + d|, that is 0 <= d (2t + d): for d > 0
//    when a >= (3c - b) / 2, for d < 0 when a <= (3c - b) / 2. So b wins on
//    b's side of the midpoint (3c - b) / 2, the midpoint included, and c on
//    the other.
// In whole numbers: with b above c the high side (a > cut) is b's and the
// cut is ceil((3c - b) / 2) - 1 = floor((3c - b - 1) / 2); otherwise the high
// side is c's and the cut floor((3c - b) / 2). Everything but the three
// comparisons with a depends on b and c alone, so it is prepared off the
// chain from pixel to pixel (PlanPaeth), leaving PaethPick on it. Lanes hold
// values from -510 to 765, well inside 16 bits.
#pragma once

#include "png/filter_lanes.h"
#include "png/paeth.h"

namespace {

// What the chain needs for one step, for one pixel (or one of each of two
// rows walked together): the interval where left loses, the cut, the
// filtered bytes, and raw plus the pick below and above the cut.
struct PaethPlan {
    __m128i low, high, cut, raw, lowSum, highSum;
};

// Works out the plan for pixels of up, upper left and raw, in lanes of type
// L (128-bit for one pixel, or V's wide lanes for several), and hands it to
// plan(low, high, cut, lowSum, highSum).
template <typename V, typename L, typename Plan>
inline void PlanPaeth(L up, L corner, L raw, Plan plan) {
    const L threeCorner = V::Add(corner, V::Add(corner, corner));
    const L far = V::Sub(V::Sub(threeCorner, up), up);
    const L rising = V::Greater(up, corner);  // b above c; -1 in the lane
    const L upSum = V::AddBytes(raw, up), cornerSum = V::AddBytes(raw, corner);
    plan(V::Min(up, far), V::Max(up, far), V::Half(V::Add(V::Sub(threeCorner, up), rising)),
         V::Pick(rising, cornerSum, upSum), V::Pick(rising, upSum, cornerSum));
}

// One pixel on the chain: the result after the pixel `left` (4 lanes, or 8
// for two rows walked together).
template <typename V>
inline __m128i PaethPick(__m128i left, const PaethPlan& plan) {
    const __m128i inside =
        _mm_and_si128(_mm_cmpgt_epi16(left, plan.low), _mm_cmpgt_epi16(plan.high, left));
    const __m128i other = V::Pick(_mm_cmpgt_epi16(left, plan.cut), plan.highSum, plan.lowSum);
    // The three candidate sums are formed before the choice, so the addition
    // is not on the chain after it.
    return V::Pick(inside, other, _mm_add_epi8(plan.raw, left));
}

// The pixels from byte i (at least Unit) to the end of the row one at a
// time; `left` is the pixel before byte i as 16-bit lanes.
template <typename V, uint32_t Unit>
void UndoPaethPixels(uint8_t* out, const uint8_t* in, const uint8_t* previous, size_t i,
                     size_t length, __m128i left) {
    __m128i upperLeft = PixelAt<Unit>(previous + i - Unit);
    for (; i < length; i += Unit) {
        const __m128i up = PixelAt<Unit>(previous + i);
        PaethPlan plan;
        plan.raw = PixelAt<Unit>(in + i);
        PlanPaeth<V>(
            up, upperLeft, plan.raw,
            [&plan](__m128i low, __m128i high, __m128i cut, __m128i lowSum, __m128i highSum) {
                plan.low = low;
                plan.high = high;
                plan.cut = cut;
                plan.lowSum = lowSum;
                plan.highSum = highSum;
            });
        left = PaethPick<V>(left, plan);
        StorePixel(out + i, left);
        upperLeft = up;
    }
}

// Paeth on 1-byte units: 16 bytes at a time as a running sum where the row
// above repeats its byte, else byte by byte. Where the row above repeats the
// pixel before, up equals upper left, so Paeth picks left and the row is a
// Sub row there: flat areas of charts and screenshots, and the first row of
// each pass.
template <typename V>
void UndoPaethUnit1(uint8_t* out, const uint8_t* in, const uint8_t* previous, size_t length) {
    if (length == 0) return;
    out[0] = uint8_t(in[0] + previous[0]);  // left and upper left are 0: up
    size_t i = 1;
    for (; i + 16 <= length; i += 16) {
        const __m128i up = _mm_loadu_si128(reinterpret_cast<const __m128i*>(previous + i));
        const __m128i corner = _mm_loadu_si128(reinterpret_cast<const __m128i*>(previous + i - 1));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(up, corner)) == 0xFFFF) {
            const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            const __m128i sum = RunningSum<V, 1>(raw, _mm_set1_epi8(char(out[i - 1])));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), sum);
        } else {
            for (size_t j = i; j < i + 16; ++j) {
                out[j] = uint8_t(in[j] + PaethByte(out[j - 1], previous[j], previous[j - 1]));
            }
        }
    }
    for (; i < length; ++i) {
        out[i] = uint8_t(in[i] + PaethByte(out[i - 1], previous[i], previous[i - 1]));
    }
}

// --- 3- and 4-byte units, in chunks of ChunkPixels pixels ---------------------
//
// The plan of every pixel of a chunk is prepared first; where the row above
// repeats its pixel over a group of 4 pixels, the group is a running sum
// instead.

// The plans of a chunk, as 4 16-bit lanes per pixel (unit 3: lane 3 is 0),
// or per pixel of two rows walked together, as 8.
struct PaethChunkData {
    alignas(32) int16_t low[ChunkPixels * 8];
    alignas(32) int16_t high[ChunkPixels * 8];
    alignas(32) int16_t cut[ChunkPixels * 8];
    alignas(32) int16_t raw[ChunkPixels * 8];
    alignas(32) int16_t lowSum[ChunkPixels * 8];
    alignas(32) int16_t highSum[ChunkPixels * 8];
};

// Fills the lanes of `data` from `at` on with the plan of up, upper left and
// raw in V's wide lanes.
template <typename V, typename L>
inline void StorePaethLanes(PaethChunkData* data, size_t at, L up, L corner, L raw) {
    V::StoreLanes(data->raw + at, raw);
    PlanPaeth<V>(up, corner, raw, [data, at](L low, L high, L cut, L lowSum, L highSum) {
        V::StoreLanes(data->low + at, low);
        V::StoreLanes(data->high + at, high);
        V::StoreLanes(data->cut + at, cut);
        V::StoreLanes(data->lowSum + at, lowSum);
        V::StoreLanes(data->highSum + at, highSum);
    });
}

// Fills `data` for the ChunkPixels pixels from `in` (which reads up to 4 bytes
// past them for unit 3).
template <typename V, uint32_t Unit>
inline void PreparePaethChunk(const uint8_t* in, const uint8_t* previous, PaethChunkData* data) {
    for (size_t k = 0; k < ChunkPixels; k += V::LanePixels) {
        StorePaethLanes<V>(data, 4 * k, V::template LoadPixels<Unit>(previous + k * Unit),
                           V::template LoadPixels<Unit>(previous + k * Unit - Unit),
                           V::template LoadPixels<Unit>(in + k * Unit));
    }
}

// One pixel on the chain from the plan in `data` at `at`, read by `load`
// (4 lanes, or 8 for two rows), after the pixel `left`.
template <typename V, typename Load>
inline __m128i PaethStep(const PaethChunkData& data, size_t at, __m128i left, Load load) {
    const PaethPlan plan = {load(data.low + at), load(data.high + at),   load(data.cut + at),
                            load(data.raw + at), load(data.lowSum + at), load(data.highSum + at)};
    return PaethPick<V>(left, plan);
}

// Bit g set where the row above repeats its pixel over group g of 4 pixels
// of the chunk from `above` (reading up to 4 bytes past the chunk for unit 3).
template <uint32_t Unit>
inline uint32_t RepeatingGroups(const uint8_t* above) {
    constexpr int Full = Unit == 3 ? 0x0FFF : 0xFFFF;
    uint32_t groups = 0;
    for (size_t g = 0; g < ChunkPixels / 4; ++g) {
        const uint8_t* p = above + g * 4 * Unit;
        const __m128i up = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i corner = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - Unit));
        const int same = _mm_movemask_epi8(_mm_cmpeq_epi8(up, corner)) & Full;
        groups |= uint32_t(same == Full) << g;
    }
    return groups;
}

// The chunk from `in` into `out`, group by group: a running sum where the
// row above repeats, else the chain over the prepared data. `left` is the
// pixel before the chunk as 16-bit lanes and becomes the chunk's last.
template <typename V, uint32_t Unit>
inline __m128i RunPaethChunk(uint8_t* out, const uint8_t* in, const PaethChunkData& data,
                             uint32_t repeating, __m128i left) {
    constexpr size_t GroupBytes = 4 * Unit;
    // Between running sums the last pixel stays in the carry's form.
    __m128i carry = _mm_setzero_si128();
    bool inCarry = false;
    for (size_t g = 0; g < ChunkPixels / 4; ++g) {
        if (repeating >> g & 1) {
            if (!inCarry) carry = SpreadPixel<V, Unit, 0>(_mm_packus_epi16(left, left));
            // For unit 3 this reads the next group's first 4 bytes.
            const __m128i raw =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + g * GroupBytes));
            const __m128i sum = RunningSum<V, Unit>(raw, carry);
            StoreBlock<Unit>(out + g * GroupBytes, sum);
            carry = CarryOf<V, Unit>(sum);
            inCarry = true;
            continue;
        }
        if (inCarry) left = Lanes(uint32_t(_mm_cvtsi128_si32(carry)) & PixelMask<Unit>);
        inCarry = false;
        for (size_t k = 4 * g; k < 4 * g + 4; ++k) {
            left = PaethStep<V>(data, 4 * k, left, LoadLanes);
            StorePixel(out + k * Unit, left);
        }
    }
    if (inCarry) left = Lanes(uint32_t(_mm_cvtsi128_si32(carry)) & PixelMask<Unit>);
    return left;
}

// The first pixel of a row, which has no left or upper left: its predictor
// is up. Returns it as 16-bit lanes.
template <uint32_t Unit>
inline __m128i UndoPaethFirst(uint8_t* out, const uint8_t* in, const uint8_t* previous) {
    for (size_t i = 0; i < Unit; ++i) out[i] = uint8_t(in[i] + previous[i]);
    return PixelAt<Unit>(out);
}

// One chunk of a row after the pixel `left`; returns the chunk's last pixel.
template <typename V, uint32_t Unit>
inline __m128i UndoPaethChunk(uint8_t* out, const uint8_t* in, const uint8_t* previous,
                              __m128i left, PaethChunkData* data) {
    constexpr uint32_t AllGroups = (1u << (ChunkPixels / 4)) - 1;
    const uint32_t repeating = RepeatingGroups<Unit>(previous);
    if (repeating != AllGroups) PreparePaethChunk<V, Unit>(in, previous, data);
    return RunPaethChunk<V, Unit>(out, in, *data, repeating, left);
}

template <typename V, uint32_t Unit>
void UndoPaethChunks(uint8_t* out, const uint8_t* in, const uint8_t* previous, size_t length) {
    constexpr size_t Bytes = ChunkPixels * Unit;
    if (length < Unit) {
        for (size_t i = 0; i < length; ++i) out[i] = uint8_t(in[i] + previous[i]);
        return;
    }
    __m128i left = UndoPaethFirst<Unit>(out, in, previous);
    size_t i = Unit;
    PaethChunkData data;
    for (; i + Bytes <= length; i += Bytes) {
        left = UndoPaethChunk<V, Unit>(out + i, in + i, previous + i, left, &data);
    }
    UndoPaethPixels<V, Unit>(out, in, previous, i, length, left);
}

// Two successive Paeth rows, the second against the first, walked together:
// the second runs one chunk behind, so the part of the first row above its
// chunk is done. Where neither chunk has a group whose row above repeats,
// both chains run in one register; otherwise the two chunks are done one
// after the other. For builds whose record has V::LoadPixelPairs (AVX2).
template <typename V, uint32_t Unit>
void UndoPaethPair(uint8_t* out, const uint8_t* in, uint8_t* nextOut, const uint8_t* nextIn,
                   const uint8_t* previous, size_t length) {
    constexpr size_t Bytes = ChunkPixels * Unit;
    if (length < Unit + Bytes) {
        UndoPaethChunks<V, Unit>(out, in, previous, length);
        UndoPaethChunks<V, Unit>(nextOut, nextIn, out, length);
        return;
    }
    PaethChunkData data;
    __m128i left = UndoPaethFirst<Unit>(out, in, previous);
    __m128i nextLeft = UndoPaethFirst<Unit>(nextOut, nextIn, out);
    left = UndoPaethChunk<V, Unit>(out + Unit, in + Unit, previous + Unit, left, &data);
    // The first row's chunk from i, the second row's from j.
    size_t i = Unit + Bytes;
    for (; i + Bytes <= length; i += Bytes) {
        const size_t j = i - Bytes;
        if (RepeatingGroups<Unit>(previous + i) | RepeatingGroups<Unit>(out + j)) {
            left = UndoPaethChunk<V, Unit>(out + i, in + i, previous + i, left, &data);
            nextLeft = UndoPaethChunk<V, Unit>(nextOut + j, nextIn + j, out + j, nextLeft, &data);
            continue;
        }
        for (size_t k = 0; k < ChunkPixels; k += 2) {
            const size_t a = i + k * Unit, b = j + k * Unit;
            StorePaethLanes<V>(
                &data, 8 * k, V::template LoadPixelPairs<Unit>(previous + a, out + b),
                V::template LoadPixelPairs<Unit>(previous + a - Unit, out + b - Unit),
                V::template LoadPixelPairs<Unit>(in + a, nextIn + b));
        }
        __m128i both = _mm_unpacklo_epi64(left, nextLeft);
        for (size_t k = 0; k < ChunkPixels; ++k) {
            both = PaethStep<V>(data, 8 * k, both, LoadBothLanes);
            StorePixelPair(out + i + k * Unit, nextOut + j + k * Unit, both);
        }
        left = _mm_move_epi64(both);
        nextLeft = _mm_srli_si128(both, 8);
    }
    UndoPaethPixels<V, Unit>(out, in, previous, i, length, left);
    const size_t j = i - Bytes;
    nextLeft = UndoPaethChunk<V, Unit>(nextOut + j, nextIn + j, out + j, nextLeft, &data);
    UndoPaethPixels<V, Unit>(nextOut, nextIn, out, i, length, nextLeft);
}

}  // namespace
