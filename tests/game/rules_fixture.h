// Shared set-up of the rules tests: an open headless screen with no keys held,
// the game state as the program starts it, a fresh game with a fixed random
// seed, and helpers to place blocks and run frames.
#pragma once

#include "block_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "game/blocks.h"
#include "game/board.h"
#include "game/particles.h"
#include "game/program.h"
#include "game/score.h"
#include "gfx/platform/headless/headless.h"
#include "gfx/platform/platform.h"
#include "gfx/random.h"
#include "sprite/engine.h"
#include "support/headless_screen.h"

namespace rulestest {

constexpr int AllKeys[] = {KeyEscape, KeyAlt, KeySpace, KeyUp, KeyLeft, KeyRight, KeyDown};

inline void ReleaseAllKeys() {
    for (int key : AllKeys) SetHeadlessKey(key, false);
}

// Holds exactly the given keys.
inline void HoldOnly(std::initializer_list<int> keys) {
    ReleaseAllKeys();
    for (int key : keys) SetHeadlessKey(key, true);
}

// The five-cell bar of shape 0 along grid row 3.
inline FallingBlock MakeBar(int32_t x, int32_t y, double height = -250.0) {
    return MakeBlock(x, y, {{3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}}, 2, height);
}

// Replaces the falling blocks and makes the first undropped one the block under control.
inline void SetBlocks(std::initializer_list<FallingBlock> blocks) {
    FallingBlocks.assign(blocks);
    CurrentBlockIndex = -1;
    for (size_t i = 0; i < FallingBlocks.size(); ++i)
        if (FallingBlocks[i].dropped == 0) {
            CurrentBlockIndex = int32_t(i);
            break;
        }
}

inline int LiveParticles() {
    return int(std::count_if(std::begin(Particles), std::end(Particles),
                             [](const Particle& p) { return p.life >= 1.0; }));
}

class RulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureScreenOpen();
        ReleaseAllKeys();
        ReadShapeTable();
        FillAngleTables();
        ResetGameState();  // the next rendered frame measures from the clock's reading now
        SeedRandom(12345.0);
        NewGame();
    }
    void TearDown() override { ReleaseAllKeys(); }
};

}  // namespace rulestest
