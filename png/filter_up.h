// png/filter_up.h — the vector loop that undoes the Up filter, for rows of
// any unit (internal to png/; built into each instruction set's file of
// png/filters_*.cpp, see png/filter_lanes.h).
#pragma once

#include "png/filter_lanes.h"

namespace {

// Up has no chain from byte to byte: 16 bytes at a time, the rest one by one.
inline void UndoUpVector(uint8_t* out, const uint8_t* in, const uint8_t* previous, size_t length) {
    size_t i = 0;
    for (; i + 16 <= length; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(previous + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi8(a, b));
    }
    for (; i < length; ++i) out[i] = uint8_t(in[i] + previous[i]);
}

}  // namespace
