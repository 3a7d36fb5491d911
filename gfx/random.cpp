// The game's random generator: MT19937 recurrence and tempering over a state
// seeded by a linear congruence from the truncated seed.
#include "gfx/random.h"

#include <cstdint>

namespace {

constexpr int StateWords = 624;
constexpr int Offset = 397;
constexpr uint32_t UpperMask = 0x80000000u;
constexpr uint32_t LowerMask = 0x7FFFFFFFu;
constexpr uint32_t Matrix = 0x9908B0DFu;

uint32_t State[StateWords];     // generator words
int Position = StateWords + 1;  // next word to hand out; past the end forces a regeneration

void Regenerate() {
    for (int i = 0; i < StateWords; ++i) {
        const uint32_t y = (State[i] & UpperMask) | (State[(i + 1) % StateWords] & LowerMask);
        State[i] = State[(i + Offset) % StateWords] ^ (y >> 1) ^ ((y & 1u) ? Matrix : 0u);
    }
    Position = 0;
}

}  // namespace

void SeedRandom(double seed) {
    // Truncate toward zero and keep the low 32 bits; seeds beyond the range of
    // a 64-bit integer (never a clock reading) saturate instead of overflowing.
    int64_t whole;
    if (seed >= 9.2e18)
        whole = INT64_MAX;
    else if (seed <= -9.2e18)
        whole = INT64_MIN;
    else if (seed != seed)
        whole = 0;
    else
        whole = int64_t(seed);
    State[0] = uint32_t(uint64_t(whole));
    for (int i = 1; i < StateWords; ++i) State[i] = State[i - 1] * 1664525u + 1013904223u;
    Position = StateWords;
}

double NextRandom() {
    if (Position >= StateWords) Regenerate();
    uint32_t y = State[Position++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return double(y) / 4294967296.0;
}
