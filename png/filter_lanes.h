// png/filter_lanes.h — what the vector filter loops of every filter share
// (internal to png/): pixels as 16-bit lanes, running sums, and the 16-bit
// lane operations on 128-bit vectors.
//
// The loops are written once, as templates over an instruction-set record V
// that each build defines in its own file: png/filters_sse2.cpp (every
// x86-64 processor, and the browser build) and png/filters_avx2.cpp (built
// with -mavx2). V gives the one-step select, the wide lanes the chunk loops
// prepare in, and whether byte shuffles are at hand. Only SSE2 intrinsics are
// used here, so the SSE2 build can include this file.
//
// Everything here has internal linkage, so each build compiles its own copy
// with its own instruction set and the AVX2 copy can never stand in for the
// others' at link time (see the top CMakeLists.txt).
//
// A pixel is handled as its 4 bytes widened to 16-bit lanes. Every access is
// a 4-byte word: for 3-byte units the fourth byte belongs to the next unit
// and is masked out of the arithmetic (its lanes predict 0). So the last
// step of a row reads up to 4 bytes past it and writes 1 byte past it: the
// decompressed data has at least 12 bytes of slack after it, the zero row
// one byte more than a row and the row buffers 16 bytes.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace {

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

// The pixel at p as 16-bit lanes.
template <uint32_t Unit>
inline __m128i PixelAt(const uint8_t* p) {
    return Lanes(LoadWord(p) & PixelMask<Unit>);
}

// Stores a pixel worked out in 16-bit lanes as 4 bytes: for unit 3 the fourth
// (0) lands on the next pixel's first byte, which that pixel's store then
// overwrites, or on the first byte past the row.
inline void StorePixel(uint8_t* p, __m128i value) {
    const uint32_t word = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(value, value)));
    __builtin_memcpy(p, &word, 4);
}

// 16-bit lane operations on 128-bit vectors, the same in every build; each
// build's record adds its select and its wide lanes.
struct Lanes128 {
    static __m128i Add(__m128i x, __m128i y) { return _mm_add_epi16(x, y); }
    static __m128i Sub(__m128i x, __m128i y) { return _mm_sub_epi16(x, y); }
    static __m128i Min(__m128i x, __m128i y) { return _mm_min_epi16(x, y); }
    static __m128i Max(__m128i x, __m128i y) { return _mm_max_epi16(x, y); }
    static __m128i Greater(__m128i x, __m128i y) { return _mm_cmpgt_epi16(x, y); }
    static __m128i Half(__m128i x) { return _mm_srai_epi16(x, 1); }
    static __m128i Times128(__m128i x) { return _mm_slli_epi16(x, 7); }
    static __m128i AddBytes(__m128i x, __m128i y) { return _mm_add_epi8(x, y); }
};

// --- running sums (Sub rows, and the flat stretches of Paeth rows) -----------
//
// Sub is a running sum over a block of pixels at a time (16 bytes for units
// 1 and 4, 12 bytes or four pixels for unit 3), by adds of the block shifted
// by 1, 2, 4, ... pixels. `carry` is the pixel left of the block, spread over
// every pixel of the block and added after the sums, so only that add and
// the spreading lie on the chain from block to block. Without a byte shuffle
// (V::SpreadCarry false) unit 3 has no cheap spreading: there the carry fills
// the first pixel only and is added before the sums, which carry it on.
// Bytes 12 to 15 of a unit-3 block are not part of it.
template <typename V, uint32_t Unit>
inline __m128i RunningSum(__m128i raw, __m128i carry) {
    constexpr bool CarryFirst = Unit == 3 && !V::SpreadCarry;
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
template <typename V, uint32_t Unit, int At>
inline __m128i SpreadPixel(__m128i v) {
    if constexpr (Unit == 1) {
        static_assert(At == 15);
        const __m128i high = _mm_unpackhi_epi8(v, v);
        return _mm_shuffle_epi32(_mm_shufflehi_epi16(high, 0xFF), 0xFF);
    } else if constexpr (Unit == 4) {
        return _mm_shuffle_epi32(v, At / 4 * 0x55);
    } else if constexpr (V::SpreadCarry) {
        return V::template SpreadThreeBytes<At>(v);
    } else {
        return _mm_and_si128(_mm_srli_si128(v, At), _mm_setr_epi32(0xFFFFFF, 0, 0, 0));
    }
}

// The carry RunningSum wants from the finished block before it.
template <typename V, uint32_t Unit>
inline __m128i CarryOf(__m128i last) {
    return SpreadPixel<V, Unit, (Unit == 3 ? 9 : 16 - Unit)>(last);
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

// --- chunks of Average and Paeth rows -----------------------------------------
//
// Everything that depends only on the row above and the filtered bytes is
// worked out for a whole chunk first, several pixels per vector step (V's
// wide lanes: V::LanePixels pixels each), into 16-bit lanes; the chain from
// pixel to pixel is then left with as few steps as the filter allows. With
// AVX2, two successive rows are walked together, the second one chunk
// behind, both chains in one register: lanes 0 to 3 the first row's pixel,
// lanes 4 to 7 the second's.
constexpr size_t ChunkPixels = 32;

// The 4 lanes of one pixel of a prepared chunk.
inline __m128i LoadLanes(const int16_t* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

// The 8 lanes of a pixel of each of two rows walked together.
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

}  // namespace
