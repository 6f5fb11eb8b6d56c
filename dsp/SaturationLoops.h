#pragma once

// The saturators' shaping loops (dsp/Saturation.h), built once per instruction set
// by dsp/VectorLoopsTable.h. Shaping has no memory, so the compiler vectorises it.

#include "dsp/FastMath.h"
#include "dsp/HeldParallel.h"
#include "dsp/SaturationCurves.h"
#include "dsp/SaturationTrackers.h"

#include <algorithm>
#include <cmath>

namespace t618::dsp::loops
{
namespace
{
/** dst[c] <- ((src[c] g1) g2) g3 for each of numChannels channels: three gain passes
    of the saturator stages in one, each product rounded as its own pass rounds it;
    dst may be src. */
[[gnu::flatten]] void scaleThrice (double* const* dst, const double* const* src, int numChannels, int n, double g1,
                                   double g2, double g3) noexcept
{
    for (int c = 0; c < numChannels; ++c)
    {
        double* const out = dst[c];
        const double* const in = src[c];
        for (int i = 0; i < n; ++i)
            out[i] = in[i] * g1 * g2 * g3;
    }
}

/** cubicBlend with every d[k] the same held drive. */
[[gnu::flatten]] void cubicBlendHeld (double* x, float d, int len) noexcept
{
    using namespace saturation;

    const double keep = (double) (1.0f - d), drive = (double) d;
    for (int k = 0; k < len; ++k)
        x[k] = keep * x[k] + (double) cubicClip ((float) (drive * x[k]));
}

/** x <- (driven - reference + x) g: a pair of branches' difference added to the
    dry sample, then the output gain; either branch may be x itself. */
[[gnu::flatten]] void addBranchDifference (double* x, const double* driven, const double* reference, int n,
                                           double g) noexcept
{
    for (int k = 0; k < n; ++k)
        x[k] = (driven[k] - reference[k] + x[k]) * g;
}

/** x <- (1 - d) x + cubicClip (d x) over one chunk. */
[[gnu::flatten]] void cubicBlend (double* x, const float* d, int len) noexcept
{
    using namespace saturation;

    for (int k = 0; k < len; ++k)
        x[k] = (double) (1.0f - d[k]) * x[k] + (double) cubicClip ((float) ((double) d[k] * x[k]));
}

/** x <- (1 - d) x + the fold's output, given its shaped values e and their tracked DC m. */
[[gnu::flatten]] void foldBlend (double* x, const float* d, const float* e, const double* m, int len) noexcept
{
    for (int k = 0; k < len; ++k)
    {
        const float y = (float) ((double) e[k] - m[k]) * saturation::kFoldOutputGain;
        x[k] = (double) (1.0f - d[k]) * x[k] + (double) y;
    }
}

/** foldBlend with every d[k] the same held drive. */
[[gnu::flatten]] void foldBlendHeld (double* x, float d, const float* e, const double* m, int len) noexcept
{
    const double keep = (double) (1.0f - d);
    for (int k = 0; k < len; ++k)
    {
        const float y = (float) ((double) e[k] - m[k]) * saturation::kFoldOutputGain;
        x[k] = keep * x[k] + (double) y;
    }
}

/** e <- the fold's shape of u over one chunk, its first sine by First and the
    nested ones by Inner. */
template <typename First, typename Inner>
inline void foldShapeBy (const float* u, float* e, int len, First first, Inner inner) noexcept
{
    for (int k = 0; k < len; ++k)
        e[k] = saturation::foldRestBy ((float) first ((double) u[k]), inner);
}

/** Which of the fold's sines an argument needs: 0 the shortest polynomials, 3 the full sine. */
inline int foldReach (float u) noexcept
{
    // The drives being small, most chunks' arguments are too, and so are the nested
    // sines' then: |u| <= 0.25 keeps every argument within 0.43, |u| <= 0.5 within
    // 0.58, and within +-pi/2 the range reduction takes no multiple of pi. Shorter
    // polynomials serve them, each exact to float over its range, so every chunk
    // gets the same fold. NaN counts as widest.
    constexpr float halfPi = 1.5707963f;
    const float a = std::abs (u);
    return (! (a <= 0.25f) ? 1 : 0) + (! (a <= 0.5f) ? 1 : 0) + (! (a < halfPi) ? 1 : 0);
}

/** e <- the fold's shape of u over one chunk, widest the largest foldReach of its u. */
inline void foldShapeWithin (const float* u, float* e, int len, int widest) noexcept
{
    using namespace saturation;

    const auto to11 = [] (double v) { return fast::sinTaylor<11> (v); };
    const auto to13 = [] (double v) { return fast::sinTaylor<13> (v); };
    const auto small = [] (double v) { return fast::sinSmall (v); };
    if (widest == 0)
    {
        foldShapeBy (u, e, len, to11, to11);
        return;
    }
    if (widest == 1)
    {
        foldShapeBy (u, e, len, to13, to13);
        return;
    }
    if (widest == 2)
    {
        foldShapeBy (
            u, e, len, [] (double v) { return fast::sinHalfPi (v); }, small);
        return;
    }

    // Arguments beyond the fast sine's limit (or NaN) give a wrong but defined
    // value here and are redone below; one pass does the whole shape.
    constexpr float limit = (float) fast::kSinFastLimit;
    int anyOutside = 0;
    for (int k = 0; k < len; ++k)
    {
        e[k] = foldRestBy ((float) fast::sin ((double) u[k]), small);
        anyOutside |= ! (std::abs (u[k]) <= limit) ? 1 : 0;
    }

    // Huge (or NaN) arguments are rare: they take the library sine.
    if (anyOutside != 0)
        for (int k = 0; k < len; ++k)
            if (! (std::abs (u[k]) <= limit))
                e[k] = foldRest ((float) std::sin ((double) u[k]));
}

/** e <- the fold's shaped value of d x over one chunk, drive (k) giving d[k]; u is scratch. */
template <typename Drive>
inline void foldShapeDriven (const double* x, Drive drive, float* u, float* e, int len) noexcept
{
    int widest = 0;
    for (int k = 0; k < len; ++k)
    {
        u[k] = (float) ((double) drive (k) * x[k]);
        widest = std::max (widest, foldReach (u[k]));
    }
    foldShapeWithin (u, e, len, widest);
}

/** e <- the fold's shaped value of d x over one chunk; u is scratch. */
[[gnu::flatten]] void foldShape (const double* x, const float* d, float* u, float* e, int len) noexcept
{
    foldShapeDriven (
        x, [d] (int k) { return d[k]; }, u, e, len);
}

/** foldShape with every d[k] the same held drive. */
[[gnu::flatten]] void foldShapeHeld (const double* x, float d, float* u, float* e, int len) noexcept
{
    foldShapeDriven (
        x, [d] (int) { return d; }, u, e, len);
}

/** The padded copy of one channel through the driven branch's cubic (when Cubic)
    into driven, and the fold's shape of it into e (u scratch): scaleThrice,
    cubicBlendHeld and foldShapeHeld in one pass. */
template <bool Cubic>
inline void heldBranchFront (const double* x, double* driven, float* u, float* e, int len, double pad, double cellGain,
                             float cubic, float fold) noexcept
{
    const double keep = (double) (1.0f - cubic), drive = (double) cubic, foldDrive = (double) fold;
    int widest = 0;
    for (int k = 0; k < len; ++k)
    {
        double b = x[k] * pad * cellGain;
        if constexpr (Cubic)
            b = keep * b + (double) saturation::cubicClip ((float) (drive * b));
        driven[k] = b;
        u[k] = (float) (foldDrive * b);
        widest = std::max (widest, foldReach (u[k]));
    }
    foldShapeWithin (u, e, len, widest);
}

/** The rest of one channel: foldBlendHeld on the driven branch, addBranchDifference
    against the padded copy (worked out again from x), the staged units' cubics
    (Staged of them) and the restored copy added back onto x. */
template <int Staged>
inline void heldBranchBack (double* x, const double* driven, const float* e, const double* tracked, int len,
                            const saturation::HeldParallel& h, int c) noexcept
{
    const double keep = (double) (1.0f - h.fold[c]);
    double stagedKeep[2] {}, stagedDrive[2] {};
    for (int s = 0; s < Staged; ++s)
    {
        stagedKeep[s] = (double) (1.0f - h.staged[c][s]);
        stagedDrive[s] = (double) h.staged[c][s];
    }
    for (int k = 0; k < len; ++k)
    {
        const double dry = x[k];
        const double padded = dry * h.pad * h.cellGain;
        const float y = (float) ((double) e[k] - tracked[k]) * saturation::kFoldOutputGain;
        const double shaped = keep * driven[k] + (double) y;
        double v = (shaped - padded + padded) * h.branchGain;
        for (int s = 0; s < Staged; ++s)
            v = stagedKeep[s] * v + (double) saturation::cubicClip ((float) (stagedDrive[s] * v));
        x[k] = dry + v * h.restore * h.giveBack;
    }
}

/** Two channels of len (at most kHeldParallelLength) samples through the whole
    parallel drive as h has it, every step rounded as the stage's own passes round
    it; h's tracker states move on. */
template <typename Set>
[[gnu::flatten]] void parallelHeld (double* const* x, int len, saturation::HeldParallel& h) noexcept
{
    using saturation::kHeldParallelLength;
    double driven[2][kHeldParallelLength], tracked[2][kHeldParallelLength];
    float u[kHeldParallelLength], e[2][kHeldParallelLength];

    for (int c = 0; c < 2; ++c)
    {
        if (h.cubic[c] != 0.0f)
            heldBranchFront<true> (x[c], driven[c], u, e[c], len, h.pad, h.cellGain, h.cubic[c], h.fold[c]);
        else
            heldBranchFront<false> (x[c], driven[c], u, e[c], len, h.pad, h.cellGain, h.cubic[c], h.fold[c]);
    }

    const float* shaped[2] = { e[0], e[1] };
    double* trackedRows[2] = { tracked[0], tracked[1] };
    saturation::trackPair<typename Set::Pair> (shaped, trackedRows, h.trackerCoef, h.trackerState, len);

    for (int c = 0; c < 2; ++c)
    {
        if (h.stagedUnits == 0)
            heldBranchBack<0> (x[c], driven[c], e[c], tracked[c], len, h, c);
        else if (h.stagedUnits == 1)
            heldBranchBack<1> (x[c], driven[c], e[c], tracked[c], len, h, c);
        else
            heldBranchBack<2> (x[c], driven[c], e[c], tracked[c], len, h, c);
    }
}

/** parallelHeld on channel 0 alone (a mono instance), as bit for bit as its first
    channel; only h's first tracker state moves on. */
template <typename Set>
[[gnu::flatten]] void parallelHeldMono (double* x, int len, saturation::HeldParallel& h) noexcept
{
    using saturation::kHeldParallelLength;
    double driven[kHeldParallelLength], tracked[kHeldParallelLength];
    float u[kHeldParallelLength], e[kHeldParallelLength];

    if (h.cubic[0] != 0.0f)
        heldBranchFront<true> (x, driven, u, e, len, h.pad, h.cellGain, h.cubic[0], h.fold[0]);
    else
        heldBranchFront<false> (x, driven, u, e, len, h.pad, h.cellGain, h.cubic[0], h.fold[0]);

    saturation::trackOne (e, tracked, h.trackerCoef[0], h.trackerState[0], len);

    if (h.stagedUnits == 0)
        heldBranchBack<0> (x, driven, e, tracked, len, h, 0);
    else if (h.stagedUnits == 1)
        heldBranchBack<1> (x, driven, e, tracked, len, h, 0);
    else
        heldBranchBack<2> (x, driven, e, tracked, len, h, 0);
}
} // namespace
} // namespace t618::dsp::loops
