// sprite/shadow_mask_walk.h — the mask walk of the shadow casts, written once
// for the vector builds (internal to sprite/: sprite/shadow_scan_sse2.cpp and
// sprite/shadow_scan_avx2.cpp instantiate it).
//
// Why it darkens the pixels of the shared column walk (sprite/shadow.cpp).
// For a shadow image of at most 32 rows a column's state fits two words:
// walking, bit i set while walk i goes on (the shared walk's flags), and run,
// the bit of the walk whose darkened run is open, or 0 when none is. For a
// pixel whose depth only walk i = stored - depth can be looking for, with bit
// = 1 << i (0 for an i of 32 or more, which is no walk) and started the walks
// whose first row, y + i, the screen row has reached, the step is:
//   walking &= ~(run & ~bit)
//       run & ~bit is 0 where walk i's own run is open or none is, and else
//       the bit of the open run of another walk, which ends at this pixel of
//       another depth, and that walk with it.
//   on = walking & started & bit
//       bit where walk i goes on and has started, else 0. A walk whose run is
//       open goes on and has started, so where i's run goes on, on == run.
//   darken where on != 0 and the level is at least level
//       both where i's run goes on and where it starts one.
//   run = on where the level is at least level or run == on, else 0
//       i's run goes on (over a lower level too: then run == on) or starts;
//       otherwise walk i passes over a lower level with no run of its own, or
//       (on == 0) no walk looks for this pixel: no run is open after it.
// Those are the shared walk's cases for one pixel, so the pixels darkened are
// the same. On a row with no run open, a pixel that holds no depth some walk
// looks for at a level it darkens leaves on or the level failing, so run stays
// 0, walking stays and nothing is darkened: the rows without such a pixel, and
// the rows the depth summary rules out, are passed over, as the shared walk
// passes them; and once no walking bit is left in any column the walk stops.
//
// The vectors are of four columns (SSE2) or eight (AVX2); a strip whose width
// is not a multiple of that takes lanes that walk nothing beside its columns.
// Such a lane is never on, so it never darkens and its words stay 0; the
// pixels it reads and writes back unchanged are other columns of the same
// screen rows (the lanes are placed on the surface).
//
// Each build supplies its vector of 32-bit lanes as a class Lanes with:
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
template <typename Lanes>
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
                bits = Lanes::SummaryRowBits(*filter, from, end);
            }
            const uint64_t ahead = bits >> (row - from);
            if (ahead != 0) return row + __builtin_ctzll(ahead);
            row = to;
        }
    }
};

// The walk in `Vectors` vectors (the strip's columns fill the last one at least in
// part), its words kept in registers as far as the build has them.
template <typename Lanes, int Vectors>
MaskWalkDarkened WalkMasks(const MaskWalk& walk) {
    using Vector = typename Lanes::Vector;
    constexpr int Width = Lanes::Width;
    MaskWalkDarkened darkened = {-1, -1, 0};
    const Vector zero = Lanes::Zero();

    // Each column's walks: bit i where shadow row i's texel is not
    // transparent. The last vector's texels past the strip are read as
    // transparent, from a copy, so that nothing past the image is read.
    const Vector transparent = Lanes::Set1(int32_t(TransparentPixel));
    const int32_t tail = walk.columns - Width * (Vectors - 1);  // columns of the last vector
    Vector columns[Vectors];
    for (int v = 0; v < Vectors; ++v) columns[v] = zero;
    const uint32_t* texelRow = walk.texels;
    for (int32_t i = 0; i < walk.rows; ++i, texelRow += walk.texelStride) {
        const Vector bit = Lanes::Set1(int32_t(1u << i));
        for (int v = 0; v < Vectors; ++v) {
            Vector texels;
            if (v < Vectors - 1 || tail == Width) {
                texels = Lanes::Load(texelRow + Width * v);
            } else {
                uint32_t padded[Width];
                for (int32_t c = 0; c < Width; ++c)
                    padded[c] = c < tail ? texelRow[Width * v + c] : TransparentPixel;
                texels = Lanes::Load(padded);
            }
            columns[v] =
                Lanes::Or(columns[v], Lanes::AndNot(Lanes::Equal(texels, transparent), bit));
        }
    }
    // Moved to their lanes, walk.offset along.
    uint32_t laneWalks[MaskWalkLanes + Width] = {};
    for (int v = 0; v < Vectors; ++v) Lanes::Store(laneWalks + walk.offset + Width * v, columns[v]);
    Vector walking[Vectors], run[Vectors], anyWalk = zero;
    for (int v = 0; v < Vectors; ++v) {
        walking[v] = Lanes::Load(laneWalks + Width * v);
        run[v] = zero;
        anyWalk = Lanes::Or(anyWalk, walking[v]);
    }
    if (Lanes::None(anyWalk)) return darkened;
    // Rows above the first shadow row that walks are harmless to visit.
    uint32_t walks = 0;
    for (int v = 0; v < Vectors; ++v)
        for (int32_t c = 0; c < Width; ++c) walks |= laneWalks[Width * v + c];
    const int64_t first = walk.y + __builtin_ctz(walks);

    const Vector depthHalf = Lanes::Set1(0xFFFF);
    // Subtracts depth16 from the depth half alone (16-bit lanes: the height
    // half's lane subtracts 0).
    const Vector depth16 = Lanes::Set1(walk.depth16);
    // The height half is at least level where it is greater than level - 1,
    // which a 32-bit lane holds also for level -32768.
    const Vector belowLevel = Lanes::Set1(int32_t(walk.level) - 1);

    // Whether a row holds a pixel that could start a run: a depth some shadow
    // row looks for (stored - depth16 below walk.rows, 16-bit) at a level of
    // at least level. Subtracting depth16 from the depth half and 0x8000 from
    // the height half turns the signed height order into the unsigned one;
    // then two saturating subtractions are 0 exactly where the depth
    // difference is at most rows - 1 (the height half minus 0xFFFF always is)
    // and where the level is at most the height (0 minus the depth half always
    // is): the pixel qualifies where both are 0.
    const Vector base = Lanes::Set1(int32_t(0x80000000u | walk.depth16));
    const Vector last = Lanes::Set1(int32_t(0xFFFF0000u | uint32_t(walk.rows - 1)));
    const Vector lowest = Lanes::Set1(int32_t(uint32_t(uint16_t(walk.level) ^ 0x8000u) << 16));
    const auto mayStart = [&](const uint32_t* depth) {
        Vector qualifies = zero;
        for (int v = 0; v < Vectors; ++v) {
            const Vector biased = Lanes::Sub16(Lanes::Load(depth + Width * v), base);
            const Vector fails =
                Lanes::Or(Lanes::SubSat16(biased, last), Lanes::SubSat16(lowest, biased));
            qualifies = Lanes::Or(qualifies, Lanes::Equal(fails, zero));
        }
        return !Lanes::None(qualifies);
    };

    SummaryRows<Lanes> summary = {walk.filter, walk.end};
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
        // The step at the top of this file, lane by lane: i is the one walk that
        // looks for the pixel's depth, bit its bit (0 beyond 31, where no walk
        // is), on walk i's bit where it goes on and has started.
        const uint32_t* depth = walk.depth + r * walk.depthStride;
        const Vector started = Lanes::Set1(int32_t(StartedRows(r - walk.y)));
        Vector darken[Vectors], anyDarken = zero, anyRun = zero, anyWalking = zero;
        for (int v = 0; v < Vectors; ++v) {
            const Vector stored = Lanes::Load(depth + Width * v);
            const Vector bit = Lanes::Bit(Lanes::And(Lanes::Sub16(stored, depth16), depthHalf));
            const Vector high = Lanes::Greater(Lanes::Height(stored), belowLevel);
            walking[v] = Lanes::AndNot(Lanes::AndNot(bit, run[v]), walking[v]);
            const Vector on = Lanes::And(Lanes::And(walking[v], started), bit);
            darken[v] = Lanes::AndNot(Lanes::Equal(on, zero), high);
            run[v] = Lanes::And(on, Lanes::Or(high, Lanes::Equal(run[v], on)));
            anyDarken = Lanes::Or(anyDarken, darken[v]);
            anyRun = Lanes::Or(anyRun, run[v]);
            anyWalking = Lanes::Or(anyWalking, walking[v]);
        }
        // The pixels darkened; the others are written back as they were.
        if (!Lanes::None(anyDarken)) {
            uint32_t* screen = walk.screen + r * walk.screenStride;
            for (int v = 0; v < Vectors; ++v) {
                const Vector shown = Lanes::Load(screen + Width * v);
                Lanes::Store(screen + Width * v,
                             Lanes::Select(darken[v], Lanes::Halve(shown), shown));
                darkened.lanes |= Lanes::Signs(darken[v]) << (Width * v);
            }
            if (darkened.top < 0) darkened.top = r;
            darkened.bottom = r + 1;
        }
        // Every walk has ended: nothing further can change.
        if (Lanes::None(anyWalking)) break;
        open = !Lanes::None(anyRun);
    }
    return darkened;
}

// The walk in as many vectors as walk.lanes fills.
template <typename Lanes, int Vectors = MaskWalkLanes / Lanes::Width>
MaskWalkDarkened WalkMasksOf(const MaskWalk& walk) {
    if constexpr (Vectors > 1) {
        if (walk.lanes <= (Vectors - 1) * Lanes::Width)
            return WalkMasksOf<Lanes, Vectors - 1>(walk);
    }
    return WalkMasks<Lanes, Vectors>(walk);
}

}  // namespace
