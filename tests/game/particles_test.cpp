// The spark pool: slot order, a full pool, short lives, motion and rounding.
#include <cmath>

#include "gfx/image.h"
#include "sprite/engine.h"

#include "rules_fixture.h"

namespace rulestest {
namespace {

// Drives the global particle pool through spawning, updating and drawing, and inspects the slots
// directly. A slot is live while its life is at least 1; below that it is neither moved nor drawn,
// and the next spawn may take it. Spawning consumes the shared random sequence, so some tests seed
// it twice, first to learn the numbers and then to let SpawnParticles draw the same ones. Updating
// depends on FrameDelta, and drawing on the depth buffer.
class ParticlesTest : public RulesTest {};

// Opaque colours with the alpha byte on top, stored as signed values as in Particle; screen pixels
// are unsigned, hence the casts when they are compared.
constexpr int32_t Red = int32_t(0xFFFF0000u), Blue = int32_t(0xFF0000FFu);

TEST_F(ParticlesTest, BurstsFillTheLowestFreeSlotsInOrder) {
    SeedRandom(7.0);
    const double r[4] = {NextRandom(), NextRandom(), NextRandom(), NextRandom()};
    // Rewinds the sequence so that the first spark receives exactly the four numbers in r.
    SeedRandom(7.0);
    SpawnParticles(100, 3, 200, 5.0, -15.0, 4, Red, 15);  // lives 2..6: all live
    EXPECT_EQ(LiveParticles(), 15);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(Particles[i].colour, Red) << i;
    EXPECT_EQ(Particles[15].life, 0.0);
    // Slot 0 took the first four draws in the order life, speed, rise, angle.
    EXPECT_DOUBLE_EQ(Particles[0].life, r[0] * 4 + 2);
    EXPECT_DOUBLE_EQ(Particles[0].speed, r[1] * 4 + 3);
    EXPECT_DOUBLE_EQ(Particles[0].rise, r[2] * 4 - 17);
    EXPECT_EQ(Particles[0].angle, int32_t(std::floor(r[3] * 360)));
    EXPECT_EQ(Particles[0].x, 100.0);
    EXPECT_EQ(Particles[0].y, 3.0);
    EXPECT_EQ(Particles[0].z, 200.0);

    Particles[3].life = 0.5;  // freed
    Particles[7].life = 0.0;
    // Three sparks meet two gaps, so they take slots 3 and 7 and then 15, the first one beyond the
    // earlier burst.
    SpawnParticles(0, 0, 0, 5.0, -15.0, 4, Blue, 3);
    EXPECT_EQ(Particles[3].colour, Blue);
    EXPECT_EQ(Particles[7].colour, Blue);
    EXPECT_EQ(Particles[15].colour, Blue);
    EXPECT_EQ(Particles[16].life, 0.0);
}

TEST_F(ParticlesTest, FullPoolTakesNothingAndDrawsNoRandomNumbers) {
    for (Particle& p : Particles) p = Particle{0, 0, 0, 3.0, Red, 1, 1, 0};
    SeedRandom(9.0);
    const double first = NextRandom();
    SeedRandom(9.0);
    SpawnParticles(5, 5, 5, 5.0, -15.0, 2, Blue, 15);
    for (const Particle& p : Particles) ASSERT_EQ(p.colour, Red);
    // The next number is still the first of the sequence; a draw made for a spark that found no
    // slot would have shifted it.
    EXPECT_EQ(NextRandom(), first);
}

TEST_F(ParticlesTest, LifeBelowOneIsNeverLiveAndItsSlotIsReusedAtOnce) {
    SpawnParticles(10, 0, 10, 5.0, -15.0, -1, Red, 5);  // lives in [-3, 1)
    EXPECT_EQ(LiveParticles(), 0);
    EXPECT_EQ(Particles[1].colour, 0) << "every try reused slot 0";
    // A spark that is not live must stay as it is: neither its place nor its life changes over the
    // 0.5 s update.
    const Particle before = Particles[0];
    FrameDelta = 0.5;
    UpdateParticles();
    EXPECT_EQ(Particles[0].x, before.x);
    EXPECT_EQ(Particles[0].life, before.life);
}

TEST_F(ParticlesTest, LiveParticlesMoveInAStraightLineAndAge) {
    struct Case {
        int32_t angle;
        double dx, dz;
    };
    // At speed 5 a step of 0.1 s covers 0.5. The cosine moves x and the sine is subtracted from z,
    // so 90 degrees gives z - 0.5. Height changes by -15 × 0.1 = -1.5 whatever the angle.
    const Case cases[] = {{0, 0.5, 0}, {90, 0, -0.5}, {180, -0.5, 0}, {270, 0, 0.5}};
    for (const Case& c : cases) {
        Particles[0] = Particle{100, 0, 200, 2.0, Red, 5.0, -15.0, c.angle};
        FrameDelta = 0.1;
        UpdateParticles();
        EXPECT_NEAR(Particles[0].x, 100 + c.dx, 1e-12) << c.angle;
        EXPECT_NEAR(Particles[0].z, 200 + c.dz, 1e-12) << c.angle;
        EXPECT_NEAR(Particles[0].y, -1.5, 1e-12) << c.angle;
        EXPECT_NEAR(Particles[0].life, 1.9, 1e-12) << c.angle;
    }
}

TEST_F(ParticlesTest, AFrameLongerThanTheLifeFreesTheSlot) {
    Particles[0] = Particle{100, 0, 200, 1.5, Red, 5.0, -15.0, 0};
    FrameDelta = 2.0;
    UpdateParticles();
    // The life goes to 1.5 - 2.0 = -0.5 and is not clamped at zero.
    EXPECT_LT(Particles[0].life, 0.0);
    const double x = Particles[0].x;
    UpdateParticles();
    EXPECT_EQ(Particles[0].x, x) << "no longer moved";
    SpawnParticles(0, 0, 0, 5.0, -15.0, 4, Blue, 1);
    EXPECT_EQ(Particles[0].colour, Blue);
}

TEST_F(ParticlesTest, AnglesAreTheWholeCircleAndIndexTheTables) {
    SpawnParticles(0, 0, 0, 5.0, -15.0, 4, Red, 2001);
    // Both start outside the range of angles, so the first particle replaces them.
    int32_t low = 360, high = -1;
    for (const Particle& p : Particles) {
        low = std::min(low, p.angle);
        high = std::max(high, p.angle);
    }
    // Flooring a draw below 1 times 360 gives 0 to 359, never 360, so the angle can serve directly
    // as a table index in degrees.
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 359);
    EXPECT_DOUBLE_EQ(CosTable[0], 1.0);
    EXPECT_DOUBLE_EQ(SinTable[90], 1.0);
    EXPECT_DOUBLE_EQ(CosTable[180], -1.0);
    EXPECT_NEAR(SinTable[270], -1.0, 1e-15);
}

TEST_F(ParticlesTest, LiveParticlesArePlottedAtRoundedPlacesBehindNearerDepths) {
    struct Case {
        double x, y, z;
        int px, py;  // halves round to the even neighbour
    };
    // A spark lands at column x and row y + z, both rounded: -3.2 + 60.0 = 56.8 gives row 57,
    // while 200.5 goes to 200 and 201.5 to 202.
    const Case cases[] = {
        {100.5, 0, 200.5, 100, 200}, {101.5, 0, 201.5, 102, 202}, {50.4, -3.2, 60.0, 50, 57}};
    LockScreen();
    uint32_t* screen = ScreenPixels();
    // Starts from opaque black and depth 0, so that any other pixel was plotted by a particle and
    // nothing is hidden except where the test says so.
    std::fill(screen, screen + ScreenWidth * ScreenHeight, 0xFF000000u);
    for (int y = 0; y < ScreenHeight; ++y)
        std::fill(ImageRow32(DepthBuffer, y), ImageRow32(DepthBuffer, y) + ScreenWidth, 0u);
    ImageRow32(DepthBuffer, 202)[102] = 203;  // nearer than the second particle: hides it
    for (int i = 0; i < 3; ++i)
        Particles[i] = Particle{cases[i].x, cases[i].y, cases[i].z, 1.5, Red, 0, 0, 0};
    Particles[3] = Particle{300, 0, 300, 0.99, Blue, 0, 0, 0};  // not live
    DrawParticles();
    EXPECT_EQ(screen[200 * ScreenWidth + 100], uint32_t(Red));
    EXPECT_EQ(screen[202 * ScreenWidth + 102], 0xFF000000u);
    EXPECT_EQ(screen[57 * ScreenWidth + 50], uint32_t(Red));
    EXPECT_EQ(screen[300 * ScreenWidth + 300], 0xFF000000u);
    ImageRow32(DepthBuffer, 202)[102] = 202;  // equal depth passes
    DrawParticles();
    EXPECT_EQ(screen[202 * ScreenWidth + 102], uint32_t(Red));
    // Counting the whole screen also catches stray pixels: three live sparks leave three, and the
    // one with life 0.99 leaves none.
    int plotted = 0;
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) plotted += screen[i] != 0xFF000000u;
    EXPECT_EQ(plotted, 3);
    UnlockScreen(-1, -1);
}

}  // namespace
}  // namespace rulestest
