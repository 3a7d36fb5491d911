// png/vector_filters.h — the vector loops that undo the Sub, Average and
// Paeth filters on 3- and 4-byte units (8-bit RGB and RGBA rows), Sub and
// Paeth also on 1-byte units (palette and grey rows), and the Up filter on
// rows of any unit. Each reads the filtered row `in` and writes `out`.
//
// Included by png/filters.cpp (built for the baseline SSE2 machine) and by
// png/filters_avx2.cpp (built with AVX2, which adds three-operand encodings,
// a one-step select, byte shuffles, 256-bit steps and the loops that walk two
// rows together). Everything here sits in an anonymous namespace, so each of
// the two files gets its own copy and neither can stand in for the other at
// link time. Include nothing here that defines inline functions other files
// also use.
#pragma once

#include <cstddef>
#include <cstdint>

#if !defined(__SSE2__)
#error "the vector filter loops need SSE2"
#endif
#include <immintrin.h>

#include "png/filters.h"
#include "png/paeth.h"

namespace {

// --- SSE2 loops for 3- and 4-byte units ---------------------------------------
//
// A pixel is handled as its 4 bytes widened to 16-bit lanes. Every access is a
// 4-byte word: for 3-byte units the fourth byte belongs to the next unit and
// is masked out of the arithmetic (its lanes predict 0). So the last step
// reads up to 4 bytes past the row and writes 1 byte past it: the
// decompressed data has at least 12 bytes of slack after it, the zero row
// one byte more than a row and the row buffers 16 bytes.
inline uint32_t LoadWord(const uint8_t* p) {
    uint32_t word;
    __builtin_memcpy(&word, p, 4);
    return word;
}

// The bytes of one pixel in a little-endian word.
template <uint32_t Unit>
constexpr uint32_t PixelMask = Unit == 4 ? 0xFFFFFFFFu : 0x00FFFFFFu;

inline __m128i Lanes(uint32_t word) {
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(word)), _mm_setzero_si128());
}

// Picks a or b per lane: b where the mask is set.
inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
#if defined(__AVX2__)
    return _mm_blendv_epi8(a, b, mask);
#else
    return _mm_or_si128(_mm_and_si128(mask, b), _mm_andnot_si128(mask, a));
#endif
}

enum class Kind { Average, Paeth };

// One reconstructed pixel: the filtered bytes `raw` plus the predictor from
// left (a), up (b) and upper left (c), added byte-wise modulo 256 (lanes hold
// bytes with a zero high byte, so the high bytes stay zero).
//
// Paeth: everything that depends only on b and c is worked out first; what
// remains on the chain from one pixel to the next is three comparisons of a
// with thresholds. With t = a - c and d = b - c the distances are pa = |d|,
// pb = |t| and pc = |t + d|. For d >= 0, pa is smallest exactly when a >= b or
// a <= 3c - 2b; otherwise pb <= pc exactly when 2a >= 3c - b. For d < 0 every
// comparison flips, which is expressed by comparing x = ~a with complemented
// thresholds (~ reverses the order of 16-bit signed values).
template <Kind K>
inline __m128i Reconstruct(__m128i raw, __m128i left, __m128i up, __m128i upperLeft) {
    if constexpr (K == Kind::Average) {
        return _mm_add_epi8(raw, _mm_srli_epi16(_mm_add_epi16(left, up), 1));
    } else {
        const __m128i flip = _mm_cmpgt_epi16(upperLeft, up);  // d < 0
        const __m128i threeCorner = _mm_add_epi16(upperLeft, _mm_add_epi16(upperLeft, upperLeft));
        const __m128i leftBound = _mm_xor_si128(up, flip);
        const __m128i farBound =
            _mm_xor_si128(_mm_sub_epi16(threeCorner, _mm_add_epi16(up, up)), flip);
        // ceil((3c - b) / 2) when d >= 0, ~floor((3c - b) / 2) when d < 0.
        const __m128i roundUp = _mm_andnot_si128(flip, _mm_set1_epi16(1));
        const __m128i upBound = _mm_xor_si128(
            _mm_srai_epi16(_mm_add_epi16(_mm_sub_epi16(threeCorner, up), roundUp), 1), flip);

        const __m128i x = _mm_xor_si128(left, flip);
        const __m128i notLeft =
            _mm_and_si128(_mm_cmpgt_epi16(leftBound, x), _mm_cmpgt_epi16(x, farBound));
        const __m128i notUp = _mm_cmpgt_epi16(upBound, x);
        // The three candidate sums are formed before the choice, so the
        // addition is not on the chain after it.
        return Select(notLeft, _mm_add_epi8(raw, left),
                      Select(notUp, _mm_add_epi8(raw, up), _mm_add_epi8(raw, upperLeft)));
    }
}

// Stores a pixel worked out in 16-bit lanes as 4 bytes: for unit 3 the fourth
// (0) lands on the next pixel's first byte, which that pixel's store then
// overwrites, or on the first byte past the row.
inline void StorePixel(uint8_t* p, __m128i value) {
    const uint32_t word = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(value, value)));
    __builtin_memcpy(p, &word, 4);
}

// The pixels from byte i to the end of the row one at a time; `left` is the
// pixel before byte i as 16-bit lanes (0 for the first pixel of the row).
template <Kind K, uint32_t Unit>
void UndoPixels(uint8_t* out, const uint8_t* in, const uint8_t* previous, size_t i, size_t length,
                __m128i left) {
    constexpr uint32_t Keep = PixelMask<Unit>;
    __m128i upperLeft =
        i >= Unit ? Lanes(LoadWord(previous + i - Unit) & Keep) : _mm_setzero_si128();
    for (; i < length; i += Unit) {
        const __m128i up = Lanes(LoadWord(previous + i) & Keep);
        left = Reconstruct<K>(Lanes(LoadWord(in + i) & Keep), left, up, upperLeft);
        StorePixel(out + i, left);
        upperLeft = up;
    }
}

// Sub as a running sum over a block of pixels at a time (16 bytes for units
// 1 and 4, 12 bytes or four pixels for unit 3), by adds of the block shifted
// by 1, 2, 4, ... pixels. `carry` is the pixel left of the block, spread over
// every pixel of the block and added after the sums, so only that add and
// the spreading lie on the chain from block to block. Without SSSE3's byte
// shuffle unit 3 has no cheap spreading: there the carry fills the first
// pixel only and is added before the sums, which carry it on. Bytes 12 to 15
// of a unit-3 block are not part of it.
#if defined(__SSSE3__)
constexpr bool SpreadCarry = true;
#else
constexpr bool SpreadCarry = false;
#endif

template <uint32_t Unit>
inline __m128i RunningSum(__m128i raw, __m128i carry) {
    constexpr bool CarryFirst = Unit == 3 && !SpreadCarry;
    __m128i sum = raw;
    if constexpr (CarryFirst) sum = _mm_add_epi8(sum, carry);
    sum = _mm_add_epi8(sum, _mm_slli_si128(sum, Unit));
    sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 2 * Unit));
    if constexpr (Unit == 1) {
        sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 4));
        sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 8));
    }
    return CarryFirst ? sum : _mm_add_epi8(sum, carry);
}

// The carry for a block whose left pixel is bytes [at, at + Unit) of `v`.
template <uint32_t Unit, int At>
inline __m128i SpreadPixel(__m128i v) {
    if constexpr (Unit == 1) {
        static_assert(At == 15);
        const __m128i high = _mm_unpackhi_epi8(v, v);
        return _mm_shuffle_epi32(_mm_shufflehi_epi16(high, 0xFF), 0xFF);
    } else if constexpr (Unit == 4) {
        return _mm_shuffle_epi32(v, At / 4 * 0x55);
    } else if constexpr (SpreadCarry) {
        return _mm_shuffle_epi8(v, _mm_setr_epi8(At, At + 1, At + 2, At, At + 1, At + 2, At, At + 1,
                                                 At + 2, At, At + 1, At + 2, -1, -1, -1, -1));
    } else {
        return _mm_and_si128(_mm_srli_si128(v, At), _mm_setr_epi32(0xFFFFFF, 0, 0, 0));
    }
}

// The carry RunningSum wants from the finished block before it.
template <uint32_t Unit>
inline __m128i CarryOf(__m128i last) {
    return SpreadPixel<Unit, (Unit == 3 ? 9 : 16 - Unit)>(last);
}

// Stores a finished block: 16 bytes, or 12 for unit 3, so that the load of
// the next block does not overlap this store (a load that only partly
// overlaps an earlier store waits for it to reach the cache).
template <uint32_t Unit>
inline void StoreBlock(uint8_t* p, __m128i block) {
    if constexpr (Unit == 3) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), block);
        const uint32_t last = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(block, 8)));
        __builtin_memcpy(p + 8, &last, 4);
    } else {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), block);
    }
}

template <uint32_t Unit>
void UndoSubRunningSum(uint8_t* out, const uint8_t* in, const uint8_t*, size_t length) {
    constexpr size_t Block = Unit == 3 ? 12 : 16;
    __m128i last = _mm_setzero_si128();  // the previous block, finished
    size_t i = 0;
    for (; i + Block <= length; i += Block) {
        // For unit 3 this reads 4 bytes past the block.
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        last = RunningSum<Unit>(raw, CarryOf<Unit>(last));
        StoreBlock<Unit>(out + i, last);
    }
    // The rest byte by byte; the first unit of a row has no left neighbour.
    for (; i < length && i < Unit; ++i) out[i] = in[i];
    for (; i < length; ++i) out[i] = uint8_t(in[i] + out[i - Unit]);
}

// Paeth on 1-byte units: 16 bytes at a time as a running sum where the row
// above repeats its byte, else byte by byte. Where the row above repeats the
// pixel before, up equals upper left, so Paeth picks left and the row is a
// Sub row there: flat areas of charts and screenshots, and the first row of
// each pass.
void UndoPaethUnit1(uint8_t* out, const uint8_t* in, const uint8_t* previous, size_t length) {
    if (length == 0) return;
    out[0] = uint8_t(in[0] + previous[0]);  // left and upper left are 0: up
    size_t i = 1;
    for (; i + 16 <= length; i += 16) {
        const __m128i up = _mm_loadu_si128(reinterpret_cast<const __m128i*>(previous + i));
        const __m128i corner = _mm_loadu_si128(reinterpret_cast<const __m128i*>(previous + i - 1));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(up, corner)) == 0xFFFF) {
            const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            const __m128i sum = RunningSum<1>(raw, _mm_set1_epi8(char(out[i - 1])));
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

// --- Average and Paeth on 3- and 4-byte units, in chunks of 32 pixels ---------
//
// Everything that depends only on the row above and the filtered bytes is
// worked out for a whole chunk first, several pixels per vector step, into
// 16-bit lanes; the chain from pixel to pixel is then left with as few steps
// as the filter allows.
//
// Paeth: what remains on the chain is three comparisons of left with
// thresholds and two selects. With b up and c upper left, Paeth picks left
// except strictly between b and 3c - 2b; there it picks b on b's side of
// the midpoint (3c - b) / 2, the midpoint included, and c on the other.
// Where the row above repeats its pixel, 4 pixels are a running sum instead.
//
// Average: the sum s = a + b + 2 raw, worked out in 16-bit lanes shifted left
// by 7, holds (s >> 1) mod 256 = ((a + b) >> 1) + raw, the result, in its
// high byte; the bits lost above carry nothing into it. So with the chunk's
// (b + 2 raw) << 7 prepared, each step is one shift and one add: the last
// result's lanes shifted right by 1 hold a << 7 plus at most 127 below it.
//
// With AVX2, two successive rows of one of these filters are walked
// together, the second one chunk behind, both chains in one register.

constexpr size_t ChunkPixels = 32;

// What the chain needs per pixel, as 4 16-bit lanes each (unit 3: lane 3 is
// 0), or per pixel of two rows walked together, as 8.
struct PaethChunkData {
    alignas(32) int16_t low[ChunkPixels * 8];      // min(b, 3c - 2b)
    alignas(32) int16_t high[ChunkPixels * 8];     // max(b, 3c - 2b)
    alignas(32) int16_t cut[ChunkPixels * 8];      // above this: high side
    alignas(32) int16_t raw[ChunkPixels * 8];      // the filtered bytes
    alignas(32) int16_t lowSum[ChunkPixels * 8];   // raw + the pick below the cut
    alignas(32) int16_t highSum[ChunkPixels * 8];  // raw + the pick above it
};

#if defined(__AVX2__)
// 4 pixels per step, one 16-bit lane per byte.
using PixelLanes = __m256i;
constexpr size_t LanePixels = 4;

template <uint32_t Unit>
inline PixelLanes LoadPixels(const uint8_t* p) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if constexpr (Unit == 3) {
        // Reads 4 bytes past the 4 pixels; each pixel gets a zero fourth byte.
        bytes = _mm_shuffle_epi8(
            bytes, _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1));
    }
    return _mm256_cvtepu8_epi16(bytes);
}
inline void StoreLanes(int16_t* p, PixelLanes v) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(p), v);
}
inline PixelLanes Add(PixelLanes x, PixelLanes y) {
    return _mm256_add_epi16(x, y);
}
inline PixelLanes Sub(PixelLanes x, PixelLanes y) {
    return _mm256_sub_epi16(x, y);
}
inline PixelLanes Min(PixelLanes x, PixelLanes y) {
    return _mm256_min_epi16(x, y);
}
inline PixelLanes Max(PixelLanes x, PixelLanes y) {
    return _mm256_max_epi16(x, y);
}
inline PixelLanes Greater(PixelLanes x, PixelLanes y) {
    return _mm256_cmpgt_epi16(x, y);
}
inline PixelLanes Half(PixelLanes x) {
    return _mm256_srai_epi16(x, 1);
}
inline PixelLanes Times128(PixelLanes x) {
    return _mm256_slli_epi16(x, 7);
}
inline PixelLanes AddBytes(PixelLanes x, PixelLanes y) {
    return _mm256_add_epi8(x, y);
}
inline PixelLanes Pick(PixelLanes mask, PixelLanes a, PixelLanes b) {
    return _mm256_blendv_epi8(a, b, mask);
}
#else
// 2 pixels per step.
using PixelLanes = __m128i;
constexpr size_t LanePixels = 2;

template <uint32_t Unit>
inline PixelLanes LoadPixels(const uint8_t* p) {
    constexpr uint32_t Keep = PixelMask<Unit>;
    const __m128i words = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(LoadWord(p) & Keep)),
                                             _mm_cvtsi32_si128(int(LoadWord(p + Unit) & Keep)));
    return _mm_unpacklo_epi8(words, _mm_setzero_si128());
}
inline void StoreLanes(int16_t* p, PixelLanes v) {
    _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
}
inline PixelLanes Add(PixelLanes x, PixelLanes y) {
    return _mm_add_epi16(x, y);
}
inline PixelLanes Sub(PixelLanes x, PixelLanes y) {
    return _mm_sub_epi16(x, y);
}
inline PixelLanes Min(PixelLanes x, PixelLanes y) {
    return _mm_min_epi16(x, y);
}
inline PixelLanes Max(PixelLanes x, PixelLanes y) {
    return _mm_max_epi16(x, y);
}
inline PixelLanes Greater(PixelLanes x, PixelLanes y) {
    return _mm_cmpgt_epi16(x, y);
}
inline PixelLanes Half(PixelLanes x) {
    return _mm_srai_epi16(x, 1);
}
inline PixelLanes Times128(PixelLanes x) {
    return _mm_slli_epi16(x, 7);
}
inline PixelLanes AddBytes(PixelLanes x, PixelLanes y) {
    return _mm_add_epi8(x, y);
}
inline PixelLanes Pick(PixelLanes mask, PixelLanes a, PixelLanes b) {
    return Select(mask, a, b);
}
#endif

// Fills the lanes of `data` from `at` on for the pixels of up, upper left
// and raw.
inline void StorePaethLanes(PaethChunkData* data, size_t at, PixelLanes up, PixelLanes corner,
                            PixelLanes raw) {
    const PixelLanes threeCorner = Add(corner, Add(corner, corner));
    const PixelLanes far = Sub(Sub(threeCorner, up), up);
    // Up above upper left: the high side of the cut is b's, and the cut is
    // ceil((3c - b) / 2) - 1; otherwise it is c's, cut floor((3c - b) / 2).
    const PixelLanes rising = Greater(up, corner);
    const PixelLanes upSum = AddBytes(raw, up), cornerSum = AddBytes(raw, corner);
    StoreLanes(data->low + at, Min(up, far));
    StoreLanes(data->high + at, Max(up, far));
    StoreLanes(data->cut + at, Half(Add(Sub(threeCorner, up), rising)));
    StoreLanes(data->raw + at, raw);
    StoreLanes(data->lowSum + at, Pick(rising, upSum, cornerSum));
    StoreLanes(data->highSum + at, Pick(rising, cornerSum, upSum));
}

// Fills `data` for the ChunkPixels pixels from `in` (which reads up to 4 bytes
// past them for unit 3).
template <uint32_t Unit>
inline void PreparePaethChunk(const uint8_t* in, const uint8_t* previous, PaethChunkData* data) {
    for (size_t k = 0; k < ChunkPixels; k += LanePixels) {
        StorePaethLanes(data, 4 * k, LoadPixels<Unit>(previous + k * Unit),
                        LoadPixels<Unit>(previous + k * Unit - Unit),
                        LoadPixels<Unit>(in + k * Unit));
    }
}

inline __m128i LoadLanes(const int16_t* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

// One pixel on the chain from the lanes of `data` at `at`, read by `load`
// (4 lanes, or 8 for two rows), after the pixel `left`.
template <typename Load>
inline __m128i PaethStep(const PaethChunkData& data, size_t at, __m128i left, Load load) {
    const __m128i inside = _mm_and_si128(_mm_cmpgt_epi16(left, load(data.low + at)),
                                         _mm_cmpgt_epi16(load(data.high + at), left));
    const __m128i other = Select(_mm_cmpgt_epi16(left, load(data.cut + at)), load(data.lowSum + at),
                                 load(data.highSum + at));
    return Select(inside, _mm_add_epi8(load(data.raw + at), left), other);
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
template <uint32_t Unit>
inline __m128i RunPaethChunk(uint8_t* out, const uint8_t* in, const PaethChunkData& data,
                             uint32_t repeating, __m128i left) {
    constexpr size_t GroupBytes = 4 * Unit;
    // Between running sums the last pixel stays in the carry's form.
    __m128i carry = _mm_setzero_si128();
    bool inCarry = false;
    for (size_t g = 0; g < ChunkPixels / 4; ++g) {
        if (repeating >> g & 1) {
            if (!inCarry) carry = SpreadPixel<Unit, 0>(_mm_packus_epi16(left, left));
            // For unit 3 this reads the next group's first 4 bytes.
            const __m128i raw =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + g * GroupBytes));
            const __m128i sum = RunningSum<Unit>(raw, carry);
            StoreBlock<Unit>(out + g * GroupBytes, sum);
            carry = CarryOf<Unit>(sum);
            inCarry = true;
            continue;
        }
        if (inCarry) left = Lanes(uint32_t(_mm_cvtsi128_si32(carry)) & PixelMask<Unit>);
        inCarry = false;
        for (size_t k = 4 * g; k < 4 * g + 4; ++k) {
            left = PaethStep(data, 4 * k, left, LoadLanes);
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
    return Lanes(LoadWord(out) & PixelMask<Unit>);
}

// One chunk of a row after the pixel `left`; returns the chunk's last pixel.
template <uint32_t Unit>
inline __m128i UndoPaethChunk(uint8_t* out, const uint8_t* in, const uint8_t* previous,
                              __m128i left, PaethChunkData* data) {
    constexpr uint32_t AllGroups = (1u << (ChunkPixels / 4)) - 1;
    const uint32_t repeating = RepeatingGroups<Unit>(previous);
    if (repeating != AllGroups) PreparePaethChunk<Unit>(in, previous, data);
    return RunPaethChunk<Unit>(out, in, *data, repeating, left);
}

template <uint32_t Unit>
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
        left = UndoPaethChunk<Unit>(out + i, in + i, previous + i, left, &data);
    }
    UndoPixels<Kind::Paeth, Unit>(out, in, previous, i, length, left);
}

// One chunk of an Average row; `high` is the pixel before the chunk with its
// bytes in the high bytes of 16-bit lanes, and becomes the chunk's last.
template <uint32_t Unit>
inline __m128i UndoAverageChunk(uint8_t* out, const uint8_t* in, const uint8_t* previous,
                                __m128i high) {
    alignas(32) int16_t steps[ChunkPixels * 4];
    for (size_t k = 0; k < ChunkPixels; k += LanePixels) {
        const PixelLanes up = LoadPixels<Unit>(previous + k * Unit);
        const PixelLanes raw = LoadPixels<Unit>(in + k * Unit);
        StoreLanes(steps + 4 * k, Times128(Add(up, Add(raw, raw))));
    }
    for (size_t k = 0; k < ChunkPixels; ++k) {
        high = _mm_add_epi16(_mm_srli_epi16(high, 1), LoadLanes(steps + 4 * k));
        StorePixel(out + k * Unit, _mm_srli_epi16(high, 8));
    }
    return high;
}

template <uint32_t Unit>
void UndoAverageChunks(uint8_t* out, const uint8_t* in, const uint8_t* previous, size_t length) {
    constexpr size_t Bytes = ChunkPixels * Unit;
    __m128i high = _mm_setzero_si128();
    size_t i = 0;
    for (; i + Bytes <= length; i += Bytes) {
        high = UndoAverageChunk<Unit>(out + i, in + i, previous + i, high);
    }
    UndoPixels<Kind::Average, Unit>(out, in, previous, i, length, _mm_srli_epi16(high, 8));
}

#if defined(__AVX2__)
// Two pixels of each of two rows from `first` and `second`, as 16-bit lanes
// in the order: the first row's pixel 0, the second row's pixel 0, then
// pixel 1 of each. Reads 2 bytes past the pixels for unit 3.
template <uint32_t Unit>
inline PixelLanes LoadPixelPairs(const uint8_t* first, const uint8_t* second) {
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(first));
    const __m128i both = _mm_castps_si128(
        _mm_loadh_pi(_mm_castsi128_ps(low), reinterpret_cast<const __m64*>(second)));
    const __m128i order =
        Unit == 4 ? _mm_setr_epi8(0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15)
                  : _mm_setr_epi8(0, 1, 2, -1, 8, 9, 10, -1, 3, 4, 5, -1, 11, 12, 13, -1);
    return _mm256_cvtepu8_epi16(_mm_shuffle_epi8(both, order));
}

inline __m128i LoadBothLanes(const int16_t* p) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}

// Stores a pixel of each row from 16-bit lanes 0-3 and 4-7, each as 4 bytes
// as StorePixel does.
inline void StorePixelPair(uint8_t* first, uint8_t* second, __m128i both) {
    const uint64_t pixels = uint64_t(_mm_cvtsi128_si64(_mm_packus_epi16(both, both)));
    const uint32_t low = uint32_t(pixels), high = uint32_t(pixels >> 32);
    __builtin_memcpy(first, &low, 4);
    __builtin_memcpy(second, &high, 4);
}

// Two successive Paeth rows, the second against the first, walked together:
// the second runs one chunk behind, so the part of the first row above its
// chunk is done. Where neither chunk has a group whose row above repeats,
// both chains run in one register, the first row in lanes 0 to 3 and the
// second in lanes 4 to 7, so one chain's steps serve two pixels; otherwise
// the two chunks are done one after the other.
template <uint32_t Unit>
void UndoPaethPair(uint8_t* out, const uint8_t* in, uint8_t* nextOut, const uint8_t* nextIn,
                   const uint8_t* previous, size_t length) {
    constexpr size_t Bytes = ChunkPixels * Unit;
    if (length < Unit + Bytes) {
        UndoPaethChunks<Unit>(out, in, previous, length);
        UndoPaethChunks<Unit>(nextOut, nextIn, out, length);
        return;
    }
    PaethChunkData data;
    __m128i left = UndoPaethFirst<Unit>(out, in, previous);
    __m128i nextLeft = UndoPaethFirst<Unit>(nextOut, nextIn, out);
    left = UndoPaethChunk<Unit>(out + Unit, in + Unit, previous + Unit, left, &data);
    // The first row's chunk from i, the second row's from j.
    size_t i = Unit + Bytes;
    for (; i + Bytes <= length; i += Bytes) {
        const size_t j = i - Bytes;
        if (RepeatingGroups<Unit>(previous + i) | RepeatingGroups<Unit>(out + j)) {
            left = UndoPaethChunk<Unit>(out + i, in + i, previous + i, left, &data);
            nextLeft = UndoPaethChunk<Unit>(nextOut + j, nextIn + j, out + j, nextLeft, &data);
            continue;
        }
        for (size_t k = 0; k < ChunkPixels; k += 2) {
            const size_t a = i + k * Unit, b = j + k * Unit;
            StorePaethLanes(&data, 8 * k, LoadPixelPairs<Unit>(previous + a, out + b),
                            LoadPixelPairs<Unit>(previous + a - Unit, out + b - Unit),
                            LoadPixelPairs<Unit>(in + a, nextIn + b));
        }
        __m128i both = _mm_unpacklo_epi64(left, nextLeft);
        for (size_t k = 0; k < ChunkPixels; ++k) {
            both = PaethStep(data, 8 * k, both, LoadBothLanes);
            StorePixelPair(out + i + k * Unit, nextOut + j + k * Unit, both);
        }
        left = _mm_move_epi64(both);
        nextLeft = _mm_srli_si128(both, 8);
    }
    UndoPixels<Kind::Paeth, Unit>(out, in, previous, i, length, left);
    const size_t j = i - Bytes;
    nextLeft = UndoPaethChunk<Unit>(nextOut + j, nextIn + j, out + j, nextLeft, &data);
    UndoPixels<Kind::Paeth, Unit>(nextOut, nextIn, out, i, length, nextLeft);
}

// Two successive Average rows, the second against the first, walked together
// as UndoPaethPair does, always in one register.
template <uint32_t Unit>
void UndoAveragePair(uint8_t* out, const uint8_t* in, uint8_t* nextOut, const uint8_t* nextIn,
                     const uint8_t* previous, size_t length) {
    constexpr size_t Bytes = ChunkPixels * Unit;
    if (length < Bytes) {
        UndoAverageChunks<Unit>(out, in, previous, length);
        UndoAverageChunks<Unit>(nextOut, nextIn, out, length);
        return;
    }
    __m128i both = _mm_unpacklo_epi64(
        UndoAverageChunk<Unit>(out, in, previous, _mm_setzero_si128()), _mm_setzero_si128());
    // The first row's chunk from i, the second row's from j.
    size_t i = Bytes;
    for (; i + Bytes <= length; i += Bytes) {
        const size_t j = i - Bytes;
        alignas(32) int16_t steps[ChunkPixels * 8];
        for (size_t k = 0; k < ChunkPixels; k += 2) {
            const PixelLanes up = LoadPixelPairs<Unit>(previous + i + k * Unit, out + j + k * Unit);
            const PixelLanes raw = LoadPixelPairs<Unit>(in + i + k * Unit, nextIn + j + k * Unit);
            StoreLanes(steps + 8 * k, Times128(Add(up, Add(raw, raw))));
        }
        for (size_t k = 0; k < ChunkPixels; ++k) {
            both = _mm_add_epi16(_mm_srli_epi16(both, 1), LoadBothLanes(steps + 8 * k));
            StorePixelPair(out + i + k * Unit, nextOut + j + k * Unit, _mm_srli_epi16(both, 8));
        }
    }
    UndoPixels<Kind::Average, Unit>(out, in, previous, i, length,
                                    _mm_srli_epi16(_mm_move_epi64(both), 8));
    const size_t j = i - Bytes;
    const __m128i nextHigh =
        UndoAverageChunk<Unit>(nextOut + j, nextIn + j, out + j, _mm_srli_si128(both, 8));
    UndoPixels<Kind::Average, Unit>(nextOut, nextIn, out, i, length, _mm_srli_epi16(nextHigh, 8));
}
#endif

// Up has no chain from byte to byte: 16 bytes at a time, the rest one by one.
// It serves every unit.
void UndoUpVector(uint8_t* out, const uint8_t* in, const uint8_t* previous, size_t length) {
    size_t i = 0;
    for (; i + 16 <= length; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(previous + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi8(a, b));
    }
    for (; i < length; ++i) out[i] = uint8_t(in[i] + previous[i]);
}

// The vector loops by filter type (1 Sub, 3 Average, 4 Paeth) and unit 1 to 4.
constexpr VectorFilterTable VectorFilters = {
    {
        {nullptr, nullptr, nullptr, nullptr},
        {UndoSubRunningSum<1>, nullptr, UndoSubRunningSum<3>, UndoSubRunningSum<4>},
        {nullptr, nullptr, nullptr, nullptr},
        {nullptr, nullptr, UndoAverageChunks<3>, UndoAverageChunks<4>},
        {UndoPaethUnit1, nullptr, UndoPaethChunks<3>, UndoPaethChunks<4>},
    },
    UndoUpVector,
#if defined(__AVX2__)
    {{UndoAveragePair<3>, UndoAveragePair<4>}, {UndoPaethPair<3>, UndoPaethPair<4>}},
#else
    {},
#endif
};

}  // namespace
