// The spark pool: spawning into the lowest free slots, straight-line motion, plotting.
#include "game/particles.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/board.h"
#include "game/program.h"
#include "gfx/random.h"
#include "sprite/depth.h"
#include "sprite/engine.h"

Particle Particles[ParticleCount];

namespace {

// Live while at least one second of life remains: floor(life) > 0, which
// holds exactly when life >= 1 (and for neither when life is not a number).
bool IsLive(const Particle& particle) {
    return particle.life >= 1.0;
}

}  // namespace

void ResetParticles() {
    std::fill(std::begin(Particles), std::end(Particles), Particle{});
}

void SpawnParticles(int32_t x, int32_t y, int32_t z, double speed, double rise, int32_t life,
                    int32_t colour, int32_t count) {
    int32_t slot = 0;  // slots below this one were live at the last scan and stay live
    for (int32_t n = 0; n < count; ++n) {
        while (slot < ParticleCount && IsLive(Particles[slot])) ++slot;
        if (slot == ParticleCount) return;  // a full pool drops the rest of the burst
        Particle& particle = Particles[slot];
        particle.life = NextRandom() * 4 + life - 2;
        particle.x = x;
        particle.y = y;
        particle.z = z;
        particle.speed = NextRandom() * 4 + speed - 2;
        particle.rise = NextRandom() * 4 + rise - 2;
        particle.angle = int32_t(std::floor(NextRandom() * 360));
        particle.colour = colour;
    }
}

void UpdateParticles() {
    for (Particle& particle : Particles) {
        if (!IsLive(particle)) continue;
        particle.life -= FrameDelta;
        particle.x += CosTable[particle.angle] * particle.speed * FrameDelta;
        particle.z -= SinTable[particle.angle] * particle.speed * FrameDelta;
        particle.y += FrameDelta * particle.rise;
    }
}

void DrawParticles() {
    for (const Particle& particle : Particles) {
        if (!IsLive(particle)) continue;
        PlotPixel(RoundEven(particle.x), RoundEven(particle.y + particle.z), RoundEven(particle.z),
                  uint32_t(particle.colour));
    }
}
