// The frame's kept results against drawing afresh, on every frame of the busy
// replay (many settled cells, several blocks in the air, a clear, sparks):
// the kept static scene with the settled cells equals the settled cells drawn
// afresh on the static scene, the screen shows it wherever the frame marked
// nothing drawn (so restoring what was marked gives it back whole), the
// summary of the DepthBuffer the shadows use equals one made afresh, the
// shadows cast with it equal those cast without, and the displays drawn from
// their kept layers equal the displays drawn afresh.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/board.h"
#include "game/displays.h"
#include "game/program.h"
#include "game/projection.h"
#include "game/render.h"
#include "game/settled_layer.h"
#include "gfx/platform/platform.h"
#include "replay/replay.h"
#include "sprite/depth.h"
#include "sprite/depth_summary.h"
#include "sprite/engine.h"
#include "support/image_pixels.h"

namespace {

struct Tally {
    long frames = 0;             // frames run
    long layersCompared = 0;     // frames that kept a settled layer
    long layerMismatches = 0;    // frames whose kept settled layer differs
    long unmarkedChanges = 0;    // frames that left a pixel off the layer unmarked
    long framesWithBlocks = 0;   // frames whose shadows were compared
    long summaryMismatches = 0;  // frames whose kept summary differs
    long shadowMismatches = 0;   // frames whose shadows differ
    long displayMismatches = 0;  // frames whose displays differ
    long bothPanelsKept = 0;     // frames that copied both panels from kept layers
};
Tally Counts;

bool SameSummary(const DepthSummary& a, const DepthSummary& b) {
    if (a.bands != b.bands || a.rows != b.rows) return false;
    const size_t bytes = size_t(a.rows) * sizeof(int16_t);
    for (int32_t band = 0; band < a.bands; ++band) {
        if (std::memcmp(a.leastDepth[band], b.leastDepth[band], bytes) != 0 ||
            std::memcmp(a.mostDepth[band], b.mostDepth[band], bytes) != 0 ||
            std::memcmp(a.highestLevel[band], b.highestLevel[band], bytes) != 0)
            return false;
    }
    return true;
}

DepthSummary Afresh;  // too large for the stack

std::vector<uint32_t> Screen() {
    return std::vector<uint32_t>(ScreenPixels(), ScreenPixels() + ScreenWidth * ScreenHeight);
}
void SetScreen(const std::vector<uint32_t>& pixels) {
    std::memcpy(ScreenPixels(), pixels.data(), pixels.size() * sizeof(uint32_t));
}

// The two ways of one step, each on the finished frame; true when they agree.
template <typename Kept, typename Fresh>
bool SameOnFrame(const std::vector<uint32_t>& frame, Kept kept, Fresh fresh) {
    SetScreen(frame);
    kept();
    const std::vector<uint32_t> withKept = Screen();
    SetScreen(frame);
    fresh();
    return withKept == Screen();
}

// The static scene and the settled cells on it, drawn afresh as the rule
// reads (farther rows last), equal the kept layer; screen and DepthBuffer are
// put back as they were.
bool KeptLayerAsDrawnAfresh(const std::vector<uint32_t>& frame) {
    const std::vector<uint32_t> depth = PixelsOf(DepthBuffer);
    PutImage(DepthBuffer, 0, 0, DepthBackground, PutOpaque);
    PutImage(nullptr, 0, 0, BackgroundImage, PutOpaque);
    for (int32_t b = PlayfieldSide - 1; b >= 0; --b) {
        for (int32_t a = 0; a < PlayfieldSide; ++a) {
            const int32_t code = BoardCell(a, b);
            if (code <= 0) continue;
            DrawSprite(ProjectX(a, SettledHeight, b), ProjectY(a, SettledHeight, b),
                       TileSprites[code].image, TileSprites[code].depthImage,
                       ProjectDepth(a, SettledHeight, b), SettledHeight);
        }
    }
    const bool same = Screen() == PixelsOf(KeptSettledScreen()) &&
                      PixelsOf(DepthBuffer) == PixelsOf(KeptSettledDepth());
    for (int32_t y = 0; y < ScreenHeight; ++y)
        std::memcpy(ImageRow32(DepthBuffer, y), depth.data() + size_t(y) * ScreenWidth,
                    size_t(ScreenWidth) * sizeof(uint32_t));
    SetScreen(frame);
    return same;
}

// A whole frame, then the comparisons on the picture it left; the picture
// and every kept result stay as the frame left them.
void CheckedFrame(const FrameHooks& hooks) {
    RunFrame(hooks);
    ++Counts.frames;
    LockScreen();
    const std::vector<uint32_t> frame = Screen();
    if (KeptSettledScreen()) {
        ++Counts.layersCompared;
        // First, before the checks below draw on the screen and mark it.
        if (!PageShowsSceneOutsideDrawings(ImageRow32(KeptSettledScreen(), 0),
                                           int32_t(KeptSettledScreen()->pitch / 4)))
            ++Counts.unmarkedChanges;
        if (!KeptLayerAsDrawnAfresh(frame)) ++Counts.layerMismatches;
    }
    if (!FallingBlocks.empty()) {
        ++Counts.framesWithBlocks;
        SummariseDepthBuffer(&Afresh);
        if (!SameSummary(FrameDepthSummary(), Afresh)) ++Counts.summaryMismatches;
        if (!SameOnFrame(
                frame, [] { CastBlockShadows(&FrameDepthSummary()); },
                [] { CastBlockShadows(nullptr); }))
            ++Counts.shadowMismatches;
    }
    if (KeptDisplayLayers() == 2) ++Counts.bothPanelsKept;
    if (!SameOnFrame(frame, DrawDisplays, DrawDisplaysAfresh)) ++Counts.displayMismatches;
    SetScreen(frame);
    UnlockScreen(1, 0);  // no row changed
}

TEST(FrameCaches, EqualDrawingAfreshOnEveryFrameOfTheBusyReplay) {
    const ReplayScene& busy = ReplayScenes[ReplaySceneCount - 1];
    ASSERT_EQ(std::string(busy.name), "busy");
    Replay replay;
    std::string error;
    ASSERT_TRUE(LoadReplayScene(busy, ISOBLOCKS_SOURCE_DIR "/tests/golden", &replay, &error))
        << error;
    GameDataDirectory = ISOBLOCKS_BINARY_DIR "/data/";
    Counts = {};
    RunReplay(replay, CheckedFrame);
    EXPECT_EQ(Counts.frames, busy.frames);
    EXPECT_GT(Counts.framesWithBlocks, busy.frames / 2);
    EXPECT_GT(Counts.bothPanelsKept, busy.frames / 2);
    EXPECT_EQ(Counts.layersCompared, Counts.frames);
    EXPECT_EQ(Counts.layerMismatches, 0);
    EXPECT_EQ(Counts.unmarkedChanges, 0);
    EXPECT_EQ(Counts.summaryMismatches, 0);
    EXPECT_EQ(Counts.shadowMismatches, 0);
    EXPECT_EQ(Counts.displayMismatches, 0);
}

}  // namespace
