// Over an hour of simulated play with random keys and frame lengths from a
// microsecond to three seconds, checking the rules' invariants after every step.
// The frame runs the loop's steps in their order with the frame length set
// directly in place of drawing, so the run takes seconds.
#include <cmath>
#include <cstring>
#include <random>

#include "game/clearing.h"
#include "rules_fixture.h"

namespace rulestest {
namespace {

// How far a block's filled cells stick out of the playfield on each axis, in cells.
struct Overshoot {
    int32_t a = 0, b = 0;
};

Overshoot OvershootOf(const FallingBlock& block) {
    Overshoot o;
    for (int32_t r = 0; r < 7; ++r)
        for (int32_t c = 0; c < 7; ++c) {
            if (block.cells[r][c] == 0) continue;
            const int32_t a = block.x + r, b = block.y + c;
            o.a = std::max({o.a, -a, a - 20});
            o.b = std::max({o.b, -b, b - 20});
        }
    return o;
}

class SoakTest : public RulesTest {
protected:
    std::mt19937 keys{20261215};

    double NextFrameLength() {
        const double pick = std::uniform_real_distribution<double>(0, 1)(keys);
        auto within = [&](double lo, double hi) {
            return std::uniform_real_distribution<double>(lo, hi)(keys);
        };
        if (pick < 0.08) return within(1e-6, 1e-3);
        if (pick < 0.65) return within(1e-3, 0.05);
        if (pick < 0.97) return within(0.05, 0.4);
        return within(1.0, 3.0);
    }

    // Presses or releases each playing key now and then; Esc stays with the harness.
    void ToggleKeys() {
        static constexpr int playing[] = {KeyAlt, KeySpace, KeyUp, KeyLeft, KeyRight, KeyDown};
        for (int key : playing)
            if (std::uniform_int_distribution<int>(0, 9)(keys) == 0)
                SetHeadlessKey(key, std::uniform_int_distribution<int>(0, 1)(keys) == 1);
    }

    // Half the games start with lines that lack only their middle cells, of one
    // colour or several, so that landings complete lines and groups.
    void PrepareBoard() {
        if (std::uniform_int_distribution<int>(0, 1)(keys) == 0) return;
        for (int32_t b = 0; b <= 20; ++b) {
            if (std::uniform_int_distribution<int>(0, 2)(keys) != 0) continue;
            const bool single = std::uniform_int_distribution<int>(0, 1)(keys) == 1;
            const CellCode colour = CellCode(std::uniform_int_distribution<int>(1, 5)(keys));
            for (int32_t a = 0; a <= 20; ++a) {
                if (a == 10) continue;
                BoardCell(a, b) =
                    single ? colour : CellCode(std::uniform_int_distribution<int>(1, 5)(keys));
            }
        }
    }
};

TEST_F(SoakTest, AnHourOfRandomPlayKeepsTheRules) {
    CellCode ring[BoardSide * BoardSide];
    std::copy(std::begin(Board), std::end(Board), ring);  // playfield is empty here: only the ring
    auto checkRing = [&] {
        for (int i = 0; i < BoardSide * BoardSide; ++i) {
            const int a = i / BoardSide - 1, b = i % BoardSide - 1;
            if (InPlayfield(a, b)) {
                ASSERT_TRUE(Board[i] >= 0 && Board[i] <= 5) << "cell " << a << "," << b;
            } else {
                ASSERT_EQ(Board[i], ring[i]) << "ring cell " << a << "," << b;
            }
        }
    };
    // Control is chosen in UpdateBlocks; a drop in HandleInput keeps the index
    // until the next frame, so the choice is checked only after UpdateBlocks.
    auto checkBlocks = [&](bool controlChosen) {
        if (CurrentBlockIndex != -1) {
            ASSERT_GE(CurrentBlockIndex, 0);
            ASSERT_LT(size_t(CurrentBlockIndex), FallingBlocks.size());
            if (controlChosen) {
                ASSERT_EQ(FallingBlocks[size_t(CurrentBlockIndex)].dropped, 0);
            }
        } else if (controlChosen) {
            for (const FallingBlock& block : FallingBlocks) ASSERT_NE(block.dropped, 0);
        }
        for (size_t i = 0; i < FallingBlocks.size(); ++i) {
            const Overshoot o = OvershootOf(FallingBlocks[i]);
            ASSERT_LE(std::max(o.a, o.b), 2) << "block " << i;
            if (controlChosen && CurrentBlockIndex != -1 && i < size_t(CurrentBlockIndex)) {
                ASSERT_NE(FallingBlocks[i].dropped, 0);
            }
        }
    };

    double simulated = 0;
    long frames = 0, games = 1, gameOvers = 0, landings = 0, clears = 0, moves = 0, turns = 0;
    int32_t lastScore = 0;
    PrepareBoard();
    while (simulated < 3600.0 || gameOvers < 3) {
        ++frames;

        // Step 1, with Esc held so that a game over is confirmed at once.
        const std::vector<FallingBlock> before = FallingBlocks;
        SetHeadlessKey(KeyEscape, true);
        UpdateBlocks();
        SetHeadlessKey(KeyEscape, false);
        ASSERT_NO_FATAL_FAILURE(checkRing());
        ASSERT_NO_FATAL_FAILURE(checkBlocks(true));
        // Match blocks across the step: a new block enters at the back at
        // exactly -250 plus one frame of sinking; a landed one leaves the front.
        const bool entered = !FallingBlocks.empty() && FallingBlocks.back().dropped == 0 &&
                             FallingBlocks.back().height == -250.0 + Fallspeed * FrameDelta;
        const size_t landed = before.size() + (entered ? 1 : 0) - FallingBlocks.size();
        ASSERT_LE(landed, 1u);
        landings += long(landed);
        for (size_t i = landed; i < before.size(); ++i) {
            const Overshoot was = OvershootOf(before[i]),
                            now = OvershootOf(FallingBlocks[i - landed]);
            ASSERT_LE(now.a, std::max(0, was.a - 1)) << "frame " << frames;
            ASSERT_LE(now.b, std::max(0, was.b - 1)) << "frame " << frames;
        }
        const bool gameOver = QuitRequested != 0;

        ClearLines();
        RampSpeeds();
        UpdateScoreTable();
        UpdateParticles();
        ASSERT_NO_FATAL_FAILURE(checkRing());
        ASSERT_GE(PlayerEntry, 0);
        ASSERT_LE(PlayerEntry, 5);
        const int32_t score = ScoreTable[PlayerEntry].score;
        ASSERT_GE(score, lastScore);
        clears += score > lastScore;
        lastScore = score;
        for (const Particle& p : Particles) {
            if (p.life < 1.0) continue;
            ASSERT_TRUE(p.angle >= 0 && p.angle < 360);
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            ASSERT_LT(p.life, 4.0);
        }

        // In place of drawing: the frame length that HandleInput and the next
        // frame's updates use.
        FrameDelta = NextFrameLength();
        simulated += FrameDelta;
        ToggleKeys();
        const FallingBlock* controlled = ControlledBlock();
        const FallingBlock was = controlled ? *controlled : FallingBlock{};
        HandleInput();
        if (controlled) {
            moves += controlled->x != was.x || controlled->y != was.y;
            turns += std::memcmp(controlled->cells, was.cells, sizeof was.cells) != 0;
        }
        ASSERT_EQ(QuitRequested == 0, !gameOver) << "only a game over ends a game here";
        ASSERT_NO_FATAL_FAILURE(checkBlocks(false));

        if (gameOver) {
            ++gameOvers;
            ++games;
            QuitRequested = 0;
            NewGame();
            PrepareBoard();
            lastScore = 0;
        }
    }
    RecordProperty("frames", std::to_string(frames));
    std::printf(
        "soak: %.0f s simulated in %ld frames, %ld games, %ld landings, %ld scoring frames, %ld "
        "moves, "
        "%ld turns\n",
        simulated, frames, games, landings, clears, moves, turns);
    EXPECT_GT(landings, 100);
    EXPECT_GE(clears, 5);
    EXPECT_GT(moves, 100);
    EXPECT_GT(turns, 100);
}

}  // namespace
}  // namespace rulestest
