// game/particles.h — sparks of cleared cells.
//
// A fixed pool of 2001 particles; a particle is live while its life is at
// least 1 second. Live particles move in a straight line and are drawn as
// single depth-tested pixels.
//
// Depends on: sprite/depth.h (PlotPixel), sprite/engine.h (FrameDelta),
// gfx/random.h, game/program.h (CosTable, SinTable).
#pragma once

#include <cstdint>

constexpr int32_t ParticleCount = 2001;

struct Particle {
    double x;        // screen x in pixels
    double y;        // offset above (negative) or below its place in the board plane, pixels
    double z;        // place in the board plane in screen rows; also its depth
    double life;     // remaining life in seconds; live while at least 1
    int32_t colour;  // 0xAARRGGBB
    double speed;    // speed in the board plane, pixels per second
    double rise;     // vertical speed, pixels per second; negative moves up
    int32_t angle;   // direction in the board plane, whole degrees 0..359
};

extern Particle Particles[ParticleCount];

// Every particle dead and zeroed. Part of ResetGameState (game/program.h).
void ResetParticles();
// Starts up to count particles at one point, each in the lowest free slot.
void SpawnParticles(int32_t x, int32_t y, int32_t z, double speed, double rise, int32_t life,
                    int32_t colour, int32_t count);
// Moves and ages every live particle by FrameDelta.
void UpdateParticles();
// Plots every live particle; called by RenderFrame under the screen lock.
void DrawParticles();
