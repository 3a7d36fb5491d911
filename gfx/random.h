// gfx/random.h — the game's random generator (a Mersenne twister with its own seeding).
//
// SeedRandom truncates the seed toward zero, keeps its low 32 bits as word 0
// and fills the other 623 words with a linear congruence; NextRandom then runs
// the standard MT19937 recurrence and tempering. Sequences therefore differ
// from the reference generator's for the same seed; the game seeds from the
// clock, so only the distribution matters. Game thread only.
#pragma once

// Re-seeds the generator; the next draw regenerates the whole state.
void SeedRandom(double seed);

// Next value, uniform in [0, 1) with 32-bit resolution; never 1.0.
double NextRandom();
