// sprite/shadow_mask_walk.h — the mask walk of the shadow casts, written once
// for the vector builds (internal to sprite/: sprite/shadow_scan_sse2.cpp and
// sprite/shadow_scan_avx2.cpp instantiate it).
//
// Why the step below darkens the pixels the shared column walk darkens is told
// at the top of sprite/shadow.cpp. Each build supplies its vector of 32-bit
// lanes as a class L with:
//   Vector, Width                   the vector type and its lanes
//   Zero(), Set1(x), Load(p), Store(p, v)
//   And(a, b), Or(a, b), AndNot(a, b) = ~a & b, Equal(a, b), Greater(a, b)
//                                   (32-bit lanes, Greater signed), all-ones
//                                   lanes for true
//   Sub16(a, b), SubSat16(a, b)     16-bit lanes, SubSat16 unsigned saturating
//   Halve(v)                        (v >> 1) & 0x007F7F7F, lane by lane
//   Height(v)                       v >> 16, sign-extended
//   Select(mask, a, b)              a in the lanes of mask, b elsewhere
//   Bit(i)                          1 << i, lane by lane; 0 where i > 31
//   None(v)                         whether every bit of v is 0
//   Signs(v)                        bit l set where lane l's sign bit is
//   SummaryRowBits(filter, row, end)  bit k set where row + k (below end)
//                                   passes SummaryRowMayStart, k < 64; row +
//                                   64 <= SummaryMaxRows
#pragma once

#include <cstdint>

#include "sprite/depth_summary.h"
#include "sprite/shadow_scan.h"

// Internal linkage, so each build's instantiations stay its own (see
// sprite/draw_kernels.h).
namespace {

// The rows a walk with no run open goes to, from 64 rows of the summary at a
// time. A summary describes at most SummaryMaxRows rows, so end is at most
// that, and a window of 64 rows that holds a row below end can always be
// placed inside the summary.
static_assert(SummaryMaxRows >= 64);
template <typename L>
struct SummaryRows {
    const SummaryRowFilter* filter;
    int64_t end;
    int64_t from = 0, to = 0;  // bits holds rows [from, to)
    uint64_t bits = 0;

    // The first row from row on, below end, that the filter lets through; end
    // when there is none.
    int64_t Next(int64_t row) {
        for (;;) {
            if (row >= to) {
                if (row >= end) return end;
                from = row < SummaryMaxRows - 64 ? row : SummaryMaxRows - 64;
                to = from + 64;
                bits = L::SummaryRowBits(*filter, from, end);
            }
            const uint64_t ahead = bits >> (row - from);
            if (ahead != 0) return row + __builtin_ctzll(ahead);
            row = to;
        }
    }
};

// The walk in V vectors (the strip's columns fill the last one at least in
// part), its words kept in registers as far as the build has them.
template <typename L, int V>
MaskWalkDarkened WalkMasks(const MaskWalk& walk) {
    using Vector = typename L::Vector;
    constexpr int W = L::Width;
    MaskWalkDarkened darkened = {-1, -1, 0};
    const Vector zero = L::Zero();

    // Each column's walks: bit i where shadow row i's texel is not
    // transparent. The last vector's texels past the strip are read as
    // transparent, from a copy, so that nothing past the image is read.
    const Vector transparent = L::Set1(int32_t(TransparentPixel));
    const int32_t tail = walk.columns - W * (V - 1);  // columns of the last vector
    Vector columns[V];
    for (int v = 0; v < V; ++v) columns[v] = zero;
    const uint32_t* texelRow = walk.texels;
    for (int32_t i = 0; i < walk.rows; ++i, texelRow += walk.texelStride) {
        const Vector bit = L::Set1(int32_t(1u << i));
        for (int v = 0; v < V; ++v) {
            Vector texels;
            if (v < V - 1 || tail == W) {
                texels = L::Load(texelRow + W * v);
            } else {
                uint32_t padded[W];
                for (int32_t c = 0; c < W; ++c)
                    padded[c] = c < tail ? texelRow[W * v + c] : TransparentPixel;
                texels = L::Load(padded);
            }
            columns[v] = L::Or(columns[v], L::AndNot(L::Equal(texels, transparent), bit));
        }
    }
    // Moved to their lanes, walk.offset along.
    uint32_t laneWalks[MaskWalkLanes + W] = {};
    for (int v = 0; v < V; ++v) L::Store(laneWalks + walk.offset + W * v, columns[v]);
    Vector walking[V], run[V], anyWalk = zero;
    for (int v = 0; v < V; ++v) {
        walking[v] = L::Load(laneWalks + W * v);
        run[v] = zero;
        anyWalk = L::Or(anyWalk, walking[v]);
    }
    if (L::None(anyWalk)) return darkened;
    // Rows above the first shadow row that walks are harmless to visit.
    uint32_t walks = 0;
    for (int v = 0; v < V; ++v)
        for (int32_t c = 0; c < W; ++c) walks |= laneWalks[W * v + c];
    const int64_t first = walk.y + __builtin_ctz(walks);

    const Vector depthHalf = L::Set1(0xFFFF);
    // Subtracts depth16 from the depth half alone (16-bit lanes: the height
    // half's lane subtracts 0).
    const Vector depth16 = L::Set1(walk.depth16);
    // The height half is at least level where it is greater than level - 1,
    // which a 32-bit lane holds also for level -32768.
    const Vector belowLevel = L::Set1(int32_t(walk.level) - 1);

    // Whether a row holds a pixel that could start a run: a depth some shadow
    // row looks for (stored - depth16 below walk.rows, 16-bit) at a level of
    // at least level. Subtracting depth16 from the depth half and 0x8000 from
    // the height half turns the signed height order into the unsigned one;
    // then two saturating subtractions are 0 exactly where the depth
    // difference is at most rows - 1 (the height half minus 0xFFFF always is)
    // and where the level is at most the height (0 minus the depth half always
    // is): the pixel qualifies where both are 0.
    const Vector base = L::Set1(int32_t(0x80000000u | walk.depth16));
    const Vector last = L::Set1(int32_t(0xFFFF0000u | uint32_t(walk.rows - 1)));
    const Vector lowest = L::Set1(int32_t(uint32_t(uint16_t(walk.level) ^ 0x8000u) << 16));
    const auto mayStart = [&](const uint32_t* depth) {
        Vector qualifies = zero;
        for (int v = 0; v < V; ++v) {
            const Vector t = L::Sub16(L::Load(depth + W * v), base);
            const Vector fails = L::Or(L::SubSat16(t, last), L::SubSat16(lowest, t));
            qualifies = L::Or(qualifies, L::Equal(fails, zero));
        }
        return !L::None(qualifies);
    };

    SummaryRows<L> summary = {walk.filter, walk.end};
    bool open = false;  // a run is open in some lane
    for (int64_t r = first < 0 ? 0 : first; r < walk.end; ++r) {
        // With no run open, a row where no pixel could start one changes
        // nothing: go to the next that has such a pixel, among the rows the
        // summary lets through.
        if (!open) {
            for (; r < walk.end; ++r) {
                if (walk.filter) r = summary.Next(r);
                if (r == walk.end || mayStart(walk.depth + r * walk.depthStride)) break;
            }
            if (r == walk.end) break;
        }
        // The step of sprite/shadow.cpp, lane by lane: i is the one walk that
        // looks for the pixel's depth, bit its bit (0 beyond 31, where no walk
        // is), on walk i's bit where it goes on and has started.
        const uint32_t* depth = walk.depth + r * walk.depthStride;
        const Vector started = L::Set1(int32_t(StartedRows(r - walk.y)));
        Vector darken[V], anyDarken = zero, anyRun = zero, anyWalking = zero;
        for (int v = 0; v < V; ++v) {
            const Vector b = L::Load(depth + W * v);
            const Vector bit = L::Bit(L::And(L::Sub16(b, depth16), depthHalf));
            const Vector high = L::Greater(L::Height(b), belowLevel);
            walking[v] = L::AndNot(L::AndNot(bit, run[v]), walking[v]);
            const Vector on = L::And(L::And(walking[v], started), bit);
            darken[v] = L::AndNot(L::Equal(on, zero), high);
            run[v] = L::And(on, L::Or(high, L::Equal(run[v], on)));
            anyDarken = L::Or(anyDarken, darken[v]);
            anyRun = L::Or(anyRun, run[v]);
            anyWalking = L::Or(anyWalking, walking[v]);
        }
        // The pixels darkened; the others are written back as they were.
        if (!L::None(anyDarken)) {
            uint32_t* screen = walk.screen + r * walk.screenStride;
            for (int v = 0; v < V; ++v) {
                const Vector s = L::Load(screen + W * v);
                L::Store(screen + W * v, L::Select(darken[v], L::Halve(s), s));
                darkened.lanes |= L::Signs(darken[v]) << (W * v);
            }
            if (darkened.top < 0) darkened.top = r;
            darkened.bottom = r + 1;
        }
        // Every walk has ended: nothing further can change.
        if (L::None(anyWalking)) break;
        open = !L::None(anyRun);
    }
    return darkened;
}

// The walk in as many vectors as walk.lanes fills.
template <typename L, int V = MaskWalkLanes / L::Width>
MaskWalkDarkened WalkMasksOf(const MaskWalk& walk) {
    if constexpr (V > 1) {
        if (walk.lanes <= (V - 1) * L::Width) return WalkMasksOf<L, V - 1>(walk);
    }
    return WalkMasks<L, V>(walk);
}

}  // namespace
