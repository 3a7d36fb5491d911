// png/convert_avx2.cpp — the 8-bit RGB, RGBA and palette row conversions
// built for AVX2 processors (this file alone is compiled with -mavx2, the
// top CMakeLists.txt; png/kernels.cpp picks these loops only on a processor
// that has AVX2). A byte shuffle turns 8 pixels per step into 0xAARRGGBB
// words, stored in a row or, for the Adam7 passes, one by one; palette rows
// go 32 indices at a time where all 32 are equal. The results equal the
// plain loops. Every function here has internal linkage, and it calls none
// of the inline functions its headers declare, so no AVX2 copy of one can
// stand in for another file's at link time.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "png/kernels.h"

namespace {

// Stores 0xFF000000 | R << 16 | G << 8 | B for one pixel of 3 bytes.
void StoreRgbPixel(const uint8_t* p, uint32_t* out) {
    *out = 0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

// Stores 8 finished pixels at out[0], out[step], ... out[7 * step].
void StorePixels(uint32_t* out, size_t step, __m256i pixels) {
    if (step == 1) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), pixels);
        return;
    }
    alignas(32) uint32_t words[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(words), pixels);
    for (size_t j = 0; j < 8; ++j) out[j * step] = words[j];
}

// Rows of any step, no colour key.
void ConvertRgb8Avx2(const uint8_t* row, uint32_t* out, uint32_t count, uint32_t step,
                     const PngConvertTables*) {
    // Per 128-bit lane: 4 pixels of R, G, B from its first 12 bytes become
    // B, G, R, 0 words; alpha is or'ed in.
    const __m256i order = _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1,  //
                                           2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    uint32_t k = 0;
    // Each step reads 16 bytes at 3k and at 3k + 12, up to byte 3k + 27, so
    // it stops while 10 pixels (30 bytes) remain.
    for (; k + 10 <= count; k += 8) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 3 * size_t(k)));
        const __m128i high =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 3 * size_t(k) + 12));
        const __m256i both = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
        StorePixels(out + size_t(k) * step, step,
                    _mm256_or_si256(_mm256_shuffle_epi8(both, order), alpha));
    }
    for (; k < count; ++k) StoreRgbPixel(row + 3 * size_t(k), out + size_t(k) * step);
}

// Contiguous rows only (step 1): 8-bit palette indices, and 8-bit grey
// samples, through the table of finished pixels.
void ConvertIndexed8Avx2(const uint8_t* row, uint32_t* out, uint32_t count, uint32_t,
                         const PngConvertTables* tables) {
    const uint32_t* indexed = tables->indexed;
    uint32_t k = 0;
    for (; k + 32 <= count; k += 32) {
        const __m256i indices = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + k));
        const __m256i first = _mm256_set1_epi8(char(row[k]));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(indices, first)) == -1) {
            // A run of one index (charts, diagrams, screenshots): one lookup.
            const __m256i pixel = _mm256_set1_epi32(int(indexed[row[k]]));
            for (uint32_t j = 0; j < 32; j += 8) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k + j), pixel);
            }
        } else {
            for (uint32_t j = 0; j < 32; ++j) out[k + j] = indexed[row[k + j]];
        }
    }
    for (; k < count; ++k) out[k] = indexed[row[k]];
}

// Rows of any step.
void ConvertRgba8Avx2(const uint8_t* row, uint32_t* out, uint32_t count, uint32_t step,
                      const PngConvertTables*) {
    // R, G, B, A bytes become B, G, R, A.
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15,  //
                                           2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    uint32_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m256i pixels =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 4 * size_t(k)));
        StorePixels(out + size_t(k) * step, step, _mm256_shuffle_epi8(pixels, order));
    }
    for (; k < count; ++k) {
        const uint8_t* p = row + 4 * size_t(k);
        out[size_t(k) * step] =
            (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
}

constexpr VectorConverterTable Avx2Converters = {ConvertRgb8Avx2, ConvertRgba8Avx2,
                                                 ConvertIndexed8Avx2};

}  // namespace

const VectorConverterTable& Avx2ConverterTable() {
    return Avx2Converters;
}
