#pragma once

// The transformer stages' per-sample loops between their recursions
// (dsp/TransformerStages.cpp), built once per instruction set by
// dsp/VectorLoopsTable.h.

#include "dsp/FastMath.h"
#include "dsp/SaturationTrackers.h"
#include "dsp/TransformerLanes.h"
#include "dsp/TransformerPairs.h"
#include "dsp/TransformerSteps.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace t618::dsp::loops
{
namespace
{
using namespace transformer;

/** The bits of n samples or-ed together, each without its sign: 0 when all are
    zeros of either sign (NaN is not). */
[[gnu::flatten]] std::uint64_t soundBits (const double* x, int n) noexcept
{
    std::uint64_t sound = 0;
    for (int i = 0; i < n; ++i)
    {
        std::uint64_t bits;
        std::memcpy (&bits, x + i, sizeof (bits));
        sound |= bits << 1;
    }
    return sound;
}

/** Control d and the harmonics' output weight (1 - d^3/2) mix; answers whether
    every control of the chunk is its first (a loud or a silent passage holds it). */
[[gnu::flatten]] bool controlAndWeight (int len, double invThreshold, double mix, Scratch& t) noexcept
{
    const double first = len > 0 ? controlFromEnvelope (t.env[0], invThreshold) : 0.0;
    int moves = 0;
    for (int i = 0; i < len; ++i)
    {
        const double di = controlFromEnvelope (t.env[i], invThreshold);
        t.d[i] = di;
        t.weight[i] = (1.0 - di * di * di / 2.0) * mix;
        moves |= di != first ? 1 : 0;
    }
    return moves == 0;
}

/** The tremor's raw residue (h - tanhBias)/drive - w. */
template <typename Set>
[[gnu::flatten]] void tremorResidue (int len, double drive, double biasTanh, double offset, double invDrive,
                                     Scratch& t) noexcept
{
    using Wide = typename Set::Wide;
    int i = 0;
    for (; i + (int) Wide::size <= len; i += (int) Wide::size)
    {
        const Wide w = Wide::load_unaligned (t.w + i);
        const Wide rise = tanhRiseLanes<Set> (Wide (drive) * w, biasTanh);
        ((rise + Wide (offset)) * Wide (invDrive) - w).store_unaligned (t.r + i);
    }
    for (; i < len; ++i)
        t.r[i] = (tanhRise (drive * t.w[i], biasTanh) + offset) * invDrive - t.w[i];
}

/** One chunk (len samples, at most kChunk) of a tremor stage that passes its input:
    side chain, raw residue and its DC blocker, over `lanes` channels (1 or 2). */
template <typename Set>
[[gnu::flatten]] void tremorPassing (const ChunkCoefficients& k, double drive, double biasTanh, double invDrive,
                                     double* const* x, int lanes, int len, Scratch& t, PairState& st) noexcept
{
    const auto residue = [&] (int count) { tremorResidue<Set> (count, drive, biasTanh, 0.0, invDrive, t); };
    if (lanes == 2)
        passChunk<typename Set::Pair, 2> (k, x, len, t, st, residue);
    else
        passChunk<typename Set::Pair, 1> (k, x, len, t, st, residue);
}

/** The drive's residue (h - tanhBias)/drive - g w, g the describing gain at the estimated peak. */
template <typename Set>
[[gnu::flatten]] void driveResidue (int len, double drive, double halfPiDrive, double biasTanh, double invDrive,
                                    const double* table, Scratch& t) noexcept
{
    // The table reads stay scalar (no gathers); the tanh then vectorises on its own.
    for (int i = 0; i < len; ++i)
        t.r[i] = describingFromTable (table, halfPiDrive * t.amp[i]);

    using Wide = typename Set::Wide;
    int i = 0;
    for (; i + (int) Wide::size <= len; i += (int) Wide::size)
    {
        const Wide w = Wide::load_unaligned (t.w + i);
        const Wide rise = tanhRiseLanes<Set> (Wide (drive) * w, biasTanh);
        (rise * Wide (invDrive) - Wide::load_unaligned (t.r + i) * w).store_unaligned (t.r + i);
    }
    for (; i < len; ++i)
        t.r[i] = tanhRise (drive * t.w[i], biasTanh) * invDrive - t.r[i] * t.w[i];
}

/** Bell coefficients for every sample of a chunk from its controls, A = 10^((dbAtZero + dbPerControl d)/40). */
[[gnu::flatten]] void bellCoefficients (int len, double dbAtZero, double dbPerControl, double cosW, double alpha,
                                        bool controlHolds, Scratch& t) noexcept
{
    if (len > 0 && controlHolds)
    {
        Bell bell;
        bell.set (fast::exp (kLn10Over40 * (dbAtZero + dbPerControl * t.d[0])), cosW, alpha);
        std::fill (t.b0, t.b0 + len, bell.b0);
        std::fill (t.b1, t.b1 + len, bell.b1);
        std::fill (t.b2, t.b2 + len, bell.b2);
        std::fill (t.a2, t.a2 + len, bell.a2);
        return;
    }

    for (int i = 0; i < len; ++i)
    {
        Bell bell;
        bell.set (fast::exp (kLn10Over40 * (dbAtZero + dbPerControl * t.d[i])), cosW, alpha);
        t.b0[i] = bell.b0;
        t.b1[i] = bell.b1;
        t.b2[i] = bell.b2;
        t.a2[i] = bell.a2;
    }
}
} // namespace
} // namespace t618::dsp::loops
