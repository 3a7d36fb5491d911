// png/vector_filters.h — the vector loops that undo the Sub, Average and
// Paeth filters on 3- and 4-byte units (8-bit RGB and RGBA rows), Sub also on
// 1-byte units (palette and grey rows), and the Up filter on rows of any unit.
//
// Included by png/filters.cpp (built for the baseline SSE2 machine) and by
// png/filters_avx2.cpp (built with AVX2, which adds three-operand encodings
// and a one-step select). Everything here sits in an anonymous namespace, so
// each of the two files gets its own copy and neither can stand in for the
// other at link time. Include nothing here that defines inline functions other
// files also use.
#pragma once

#include <cstddef>
#include <cstdint>

#if !defined(__SSE2__)
#error "the vector filter loops need SSE2"
#endif
#include <immintrin.h>

#include "png/filters.h"

namespace {

// --- SSE2 loops for 3- and 4-byte units ---------------------------------------
//
// A pixel is handled as its 4 bytes widened to 16-bit lanes. Every access is a
// 4-byte word: for 3-byte units the fourth byte belongs to the next unit, is
// masked out of the arithmetic (its lanes predict 0) and is written back as it
// was. The loops read up to 4 bytes past the row (and write back one byte
// past it unchanged): the decompressed data has at least 12 bytes of slack
// after it, and the decoder's zero row and row buffers 16.
inline uint32_t LoadWord(const uint8_t* p) {
    uint32_t word;
    __builtin_memcpy(&word, p, 4);
    return word;
}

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

// Average: the predictor (left + up) / 2 from the 16-bit lanes of left (a)
// and up (b), added byte-wise modulo 256 (lanes hold bytes with a zero high
// byte, so the high bytes stay zero).
template <uint32_t Unit>
void UndoAverageVector(uint8_t* row, const uint8_t* previous, size_t length) {
    constexpr uint32_t Keep = Unit == 4 ? 0xFFFFFFFFu : 0x00FFFFFFu;
    __m128i left = _mm_setzero_si128();
    uint32_t nextWord = LoadWord(row);
    for (size_t i = 0; i < length; i += Unit) {
        const uint32_t word = nextWord;
        nextWord = LoadWord(row + i + Unit);
        const __m128i up = Lanes(LoadWord(previous + i) & Keep);
        const __m128i value =
            _mm_add_epi8(Lanes(word & Keep), _mm_srli_epi16(_mm_add_epi16(left, up), 1));
        const uint32_t out = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(value, value)));
        const uint32_t stored = out | (word & ~Keep);
        __builtin_memcpy(row + i, &stored, 4);
        left = value;
    }
}

// Two pixels' 4-byte words (the fourth byte masked off for 3-byte units) as
// 16-bit lanes: the first in lanes 0-3, the second in lanes 4-7.
template <uint32_t Unit>
inline __m128i TwoPixels(const uint8_t* p) {
    constexpr uint32_t Keep = Unit == 4 ? 0xFFFFFFFFu : 0x00FFFFFFu;
    const __m128i first = _mm_cvtsi32_si128(int(LoadWord(p) & Keep));
    const __m128i second = _mm_cvtsi32_si128(int(LoadWord(p + Unit) & Keep));
    return _mm_unpacklo_epi8(_mm_unpacklo_epi32(first, second), _mm_setzero_si128());
}

// Paeth, in two phases per chunk of a row.
//
// The choice between left (a), up (b) and upper left (c) is turned into
// comparisons of a with thresholds that depend only on b and c. With
// t = a - c and d = b - c the distances are pa = |d|, pb = |t| and
// pc = |t + d|. For d >= 0, pa is smallest exactly when a >= b or
// a <= 3c - 2b; otherwise pb <= pc exactly when 2a >= 3c - b. For d < 0 every
// comparison flips, which is expressed by comparing x = ~a with complemented
// thresholds (~ reverses the order of 16-bit signed values).
//
// Phase one works out the thresholds and the candidate sums raw + b and
// raw + c for a whole chunk, two pixels per vector, with no chain between
// pixels. Phase two walks the chunk pixel by pixel: only the comparisons with
// a, the sum raw + a and the two picks remain on the chain, and it reads the
// rest from phase one. Each pixel's 4-byte store writes 0 over the first byte
// of the next pixel, whose raw bytes phase one has already read; the byte
// after the chunk is put back.
template <uint32_t Unit>
void UndoPaethVector(uint8_t* row, const uint8_t* previous, size_t length) {
    constexpr size_t Chunk = 64;  // pixels; an even number
    // 4 lanes of 16 bits per pixel; element k belongs to pixel k of the chunk.
    alignas(16) uint64_t raw[Chunk], withUp[Chunk], withCorner[Chunk], flip[Chunk];
    alignas(16) uint64_t leftBound[Chunk], farBound[Chunk], upBound[Chunk];
    const size_t pixels = length / Unit;
    __m128i left = _mm_setzero_si128();
    for (size_t start = 0; start < pixels; start += Chunk) {
        const size_t count = pixels - start < Chunk ? pixels - start : Chunk;
        // Phase one; for an odd count the second pixel of the last pair lies
        // past the chunk (or the row) and its lanes go unused.
        for (size_t k = 0; k < count; k += 2) {
            const size_t at = (start + k) * Unit;
            const __m128i a = TwoPixels<Unit>(row + at);
            const __m128i b = TwoPixels<Unit>(previous + at);
            // Upper left is up one pixel earlier, and 0 for the first pixel.
            const __m128i c =
                at == 0 ? _mm_slli_si128(b, 8) : TwoPixels<Unit>(previous + at - Unit);
            const __m128i d = _mm_cmpgt_epi16(c, b);  // the flip: d < 0
            const __m128i threeCorner = _mm_add_epi16(c, _mm_add_epi16(c, c));
            // ceil((3c - b) / 2) when d >= 0, ~floor((3c - b) / 2) when d < 0.
            const __m128i roundUp = _mm_andnot_si128(d, _mm_set1_epi16(1));
            auto store = [k](uint64_t* to, __m128i value) {
                _mm_store_si128(reinterpret_cast<__m128i*>(to + k), value);
            };
            store(raw, a);
            store(withUp, _mm_add_epi8(a, b));
            store(withCorner, _mm_add_epi8(a, c));
            store(flip, d);
            store(leftBound, _mm_xor_si128(b, d));
            store(farBound, _mm_xor_si128(_mm_sub_epi16(threeCorner, _mm_add_epi16(b, b)), d));
            store(upBound,
                  _mm_xor_si128(
                      _mm_srai_epi16(_mm_add_epi16(_mm_sub_epi16(threeCorner, b), roundUp), 1), d));
        }
        // Phase two.
        uint8_t* const end = row + (start + count) * Unit;
        const uint8_t after = *end;
        for (size_t k = 0; k < count; ++k) {
            auto load = [k](const uint64_t* from) {
                return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + k));
            };
            const __m128i x = _mm_xor_si128(left, load(flip));
            const __m128i notLeft = _mm_and_si128(_mm_cmpgt_epi16(load(leftBound), x),
                                                  _mm_cmpgt_epi16(x, load(farBound)));
            const __m128i notUp = _mm_cmpgt_epi16(load(upBound), x);
            const __m128i value = Select(notLeft, _mm_add_epi8(load(raw), left),
                                         Select(notUp, load(withUp), load(withCorner)));
            const uint32_t out = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(value, value)));
            __builtin_memcpy(row + (start + k) * Unit, &out, 4);
            left = value;
        }
        *end = after;
    }
}

// Sub as a running sum over a block of pixels at a time (16 bytes for units
// 1 and 4, 12 bytes or four pixels for unit 3), by adds of the block shifted
// by 1, 2, 4, ... pixels. The last pixel of the block before is carried in:
// for units 1 and 4 it is spread over the block and added after the sums, so
// only that add and the spreading lie on the chain from block to block; for
// unit 3, which has no cheap spreading, it is added to the first pixel before
// the sums, which carry it on.
template <uint32_t Unit>
void UndoSubRunningSum(uint8_t* row, const uint8_t*, size_t length) {
    constexpr size_t Block = Unit == 3 ? 12 : 16;
    __m128i last = _mm_setzero_si128();  // the previous block, finished
    size_t i = 0;
    for (; i + Block <= length; i += Block) {
        // For unit 3 this reads 4 bytes past the block, which are stored back
        // unchanged.
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        __m128i sum = raw;
        if constexpr (Unit == 3) {
            const __m128i firstPixel = _mm_setr_epi32(0xFFFFFF, 0, 0, 0);
            sum = _mm_add_epi8(sum, _mm_and_si128(_mm_srli_si128(last, 9), firstPixel));
        }
        sum = _mm_add_epi8(sum, _mm_slli_si128(sum, Unit));
        sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 2 * Unit));
        if constexpr (Unit == 1) {
            sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 4));
            sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 8));
            // Byte 15 of the block before, in every byte.
            const __m128i high = _mm_unpackhi_epi8(last, last);
            sum = _mm_add_epi8(sum, _mm_shuffle_epi32(_mm_shufflehi_epi16(high, 0xFF), 0xFF));
        } else if constexpr (Unit == 4) {
            sum = _mm_add_epi8(sum, _mm_shuffle_epi32(last, 0xFF));
        } else {
            const __m128i block = _mm_setr_epi32(-1, -1, -1, 0);
            sum = _mm_or_si128(_mm_and_si128(block, sum), _mm_andnot_si128(block, raw));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), sum);
        last = sum;
    }
    // The rest byte by byte; the first unit of a row has no left neighbour.
    for (i = i < Unit ? Unit : i; i < length; ++i) row[i] = uint8_t(row[i] + row[i - Unit]);
}

// Up has no chain from byte to byte: 16 bytes at a time, the rest one by one.
// It serves every unit.
void UndoUpVector(uint8_t* row, const uint8_t* previous, size_t length) {
    size_t i = 0;
    for (; i + 16 <= length; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(previous + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_add_epi8(a, b));
    }
    for (; i < length; ++i) row[i] = uint8_t(row[i] + previous[i]);
}

// The vector loops by filter type (1 Sub, 3 Average, 4 Paeth) and unit 1 to 4.
constexpr VectorFilterTable VectorFilters = {
    {
        {nullptr, nullptr, nullptr, nullptr},
        {UndoSubRunningSum<1>, nullptr, UndoSubRunningSum<3>, UndoSubRunningSum<4>},
        {nullptr, nullptr, nullptr, nullptr},
        {nullptr, nullptr, UndoAverageVector<3>, UndoAverageVector<4>},
        {nullptr, nullptr, UndoPaethVector<3>, UndoPaethVector<4>},
    },
    UndoUpVector,
};

}  // namespace
