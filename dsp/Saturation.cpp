#include "dsp/Saturation.h"

#include "dsp/DspCommon.h"
#include "dsp/HeldParallel.h"
#include "dsp/SaturationTrackers.h"
#include "dsp/SimdDispatch.h"
#include "dsp/VectorLoops.h"

#include <xsimd/xsimd.hpp>

#include <algorithm>
#include <cmath>

namespace t618::dsp
{
namespace
{
constexpr int kChunk = 256;
// A held parallel drive runs its folds in these chunks too.
static_assert (kChunk == saturation::kHeldParallelLength);

/** Units of up to four fold trackers, each unit's two channels in one SSE2 register
    (the baseline every x86-64 has, so every machine rounds alike; nothing is fused).
    e and tracked hold lanes 2u and 2u + 1 for unit u. */
using TrackerPair = xsimd::batch<double, xsimd::sse2>;

template <int Units>
void trackUnits (const float (*e)[kChunk], double (*tracked)[kChunk], const double* coeff, double* m, int len) noexcept
{
    TrackerPair a[(size_t) Units], b[(size_t) Units], state[(size_t) Units];
    for (int u = 0; u < Units; ++u)
    {
        a[u] = TrackerPair ({ coeff[2 * u], coeff[2 * u + 1] });
        b[u] = TrackerPair ({ 1.0 - coeff[2 * u], 1.0 - coeff[2 * u + 1] });
        state[u] = TrackerPair ({ m[2 * u], m[2 * u + 1] });
    }

    for (int k = 0; k < len; ++k)
        for (int u = 0; u < Units; ++u)
        {
            const TrackerPair in ({ (double) e[2 * u][k], (double) e[2 * u + 1][k] });
            state[u] = b[u] * in + a[u] * state[u];
            alignas (16) double lanes[2];
            state[u].store_aligned (lanes);
            tracked[2 * u][k] = lanes[0];
            tracked[2 * u + 1][k] = lanes[1];
        }

    for (int u = 0; u < Units; ++u)
    {
        alignas (16) double lanes[2];
        state[u].store_aligned (lanes);
        m[2 * u] = lanes[0];
        m[2 * u + 1] = lanes[1];
    }
}
} // namespace

SaturationUnit::SaturationUnit (RateContext* rateContext)
    : foldAtZero (saturation::foldCore (0.0f)), tracker { OnePoleLP (rateContext), OnePoleLP (rateContext) }
{
    for (auto& d : drive)
        d.setCurrentAndTargetValue (0.0);
}

SaturationUnit::~SaturationUnit() = default;

void SaturationUnit::prepare (double sampleRate)
{
    rate = (int) sampleRate;

    // The trackers keep their place across a preparation, but a state that a
    // non-finite input left behind would keep the unit's output non-finite for ever:
    // the preparation that follows such a block must bring the unit back.
    for (auto& t : tracker)
    {
        if (! std::isfinite (t.getState()))
            t.reset();
        t.setCutoff (smootherCutoff);
    }

    for (auto& d : drive)
    {
        d.reset (rampLengthSamples (0.05, (double) rate));
        d.setCurrentAndTargetValue (0.0);
    }

    snapPending = true;
    restKnown = false;
}

void SaturationUnit::setMode (int m)
{
    restKnown = false;
    if (m == mode)
        return;

    mode = m;

    if (m == 1)
        fold = true;
    else if (m == 0)
        fold = false;
}

void SaturationUnit::setSmootherCutoff (float hz)
{
    smootherCutoff = hz;
    restKnown = false;

    for (auto& t : tracker)
        t.setCutoff (hz);
}

void SaturationUnit::setDrive (float v)
{
    double target = 0.0;

    if (v > 0.0001f)
    {
        amount = std::min (v, 1.0f);
        target = (double) amount;
    }
    else
    {
        amount = 0.0f;
    }

    active = true;
    restKnown = false;

    for (auto& d : drive)
        d.setTargetValue (target);
}

void SaturationUnit::reset() noexcept
{
    snapDrives();
    for (auto& t : tracker)
        t.reset();
    restKnown = false;
}

void SaturationUnit::snapDrives() noexcept
{
    for (auto& d : drive)
        d.setCurrentAndTargetValue (d.getTargetValue());

    snapPending = false;
    restKnown = false;
}

// Inlined into each of its three callers: a call costs more than its usual answer.
inline SaturationUnit::ChunkKind SaturationUnit::chunkDrives (int channel, float* d, int len) noexcept
{
    auto& ramp = drive[channel];

    if (ramp.isSmoothing())
    {
        for (int k = 0; k < len; ++k)
            d[k] = (float) ramp.getNextValue();
        return ChunkKind::shaped;
    }

    const float held = (float) ramp.getTargetValue();

    if (held == 0.0f)
    {
        // A cubic unit at drive 0 returns every sample exactly as it was; a fold
        // shapes nothing but zeros, so only its tracker moves, until it settles.
        if (! fold || idleSettled (channel))
            return ChunkKind::passRest;
        return ChunkKind::idleFold;
    }

    std::fill (d, d + len, held);
    return ChunkKind::shaped;
}

void SaturationUnit::runIdleFold (double* x, int len, int channel) noexcept
{
    auto& t = tracker[channel];
    const double a = t.coefficient, b = 1.0 - a;
    const double e0 = (double) foldAtZero;
    double m = t.state;

    // The same steps as processSample at drive 0, and the same test before each.
    for (int k = 0; k < len && ! (std::abs (m - e0) <= kSettled); ++k)
    {
        m = b * e0 + a * m;
        x[k] = x[k] + (double) ((float) (e0 - m) * saturation::kFoldOutputGain);
    }

    t.state = m;
}

void SaturationUnit::finishFold (double* x, const float* d, const float* e, int len, int channel) noexcept
{
    double tracked[kChunk];
    trackFold (e, tracked, len, channel);
    VectorLoops::chosen().foldBlend (x, d, e, tracked, len);
}

void SaturationUnit::processBlock (double* samples, int numSamples, int channel) noexcept
{
    if (numSamples <= 0)
        return;

    if (snapPending)
        snapDrives();
    restKnown = false;

    if (! active || (unsigned) channel > 1u)
        return;

    float d[kChunk], u[kChunk], e[kChunk];
    const auto& loops = VectorLoops::chosen();

    for (int start = 0; start < numSamples; start += kChunk)
    {
        const int len = std::min (kChunk, numSamples - start);
        double* x = samples + start;

        // A cubic unit's held drive is the same for every sample: no row of drives.
        if (! fold && ! drive[channel].isSmoothing())
        {
            const float held = (float) drive[channel].getTargetValue();
            if (held == 0.0f)
                return; // it returns every sample exactly as it was
            loops.cubicBlendHeld (x, held, len);
            continue;
        }

        const auto kind = chunkDrives (channel, d, len);

        if (kind == ChunkKind::passRest)
            return;

        if (kind == ChunkKind::idleFold)
        {
            runIdleFold (x, len, channel);
            continue;
        }

        // Shaping has no memory, so it runs in kernels the compiler vectorises
        // (in the widest build the CPU runs); only the fold's tracker is a recursion.
        if (! fold)
        {
            loops.cubicBlend (x, d, len);
            continue;
        }

        loops.foldShape (x, d, u, e, len);
        finishFold (x, d, e, len, channel);
    }
}

void SaturationUnit::learnRest() noexcept
{
    if (snapPending)
        snapDrives();
    // Every term is worked out and combined without branches: the units asked in
    // turn differ, so branches here would often be mispredicted.
    bool rests[2];
    for (int c = 0; c < 2; ++c)
    {
        const bool settled = idleSettled (c);
        const bool moves = drive[c].isSmoothing() | ((float) drive[c].getTargetValue() != 0.0f) | (fold & ! settled);
        rests[c] = ! active | ! moves;
    }
    restsUpTo[1] = rests[0];
    restsUpTo[2] = rests[0] & rests[1];
    holdsBoth = holdsDrive (0) & holdsDrive (1);
    heldBoth[0] = (float) drive[0].getTargetValue();
    heldBoth[1] = (float) drive[1].getTargetValue();
    restKnown = true;
}

// A unit whose drives hold at values other than 0 shapes every block and changes
// nothing that learnRest looks at (a fold's tracker matters only at drive 0): what
// it learnt stays known. Every other path forgets it.
void SaturationUnit::processFold (double* const* channels, int numChannels, int numSamples) noexcept
{
    if (numChannels < 2)
        processBlock (channels[0], numSamples, 0);
    else if (holdsDrive (0) && holdsDrive (1))
        processHeldFoldPair (channels, numSamples);
    else
        processFoldChannels (channels, numSamples);
}

void SaturationUnit::processCubic (double* const* channels, int numChannels, int numSamples) noexcept
{
    // processChannels took any pending snap and found the unit active; channels past
    // the second pass untouched.
    const auto& loops = VectorLoops::chosen();
    const auto shape = [&] (int c)
    {
        if (drive[c].isSmoothing())
            processBlock (channels[c], numSamples, c);
        else if (const float held = (float) drive[c].getTargetValue(); held != 0.0f)
            loops.cubicBlendHeld (channels[c], held, numSamples); // no memory: chunks change nothing
    };
    // Channel by channel without a loop: a two-pass loop's exit is a branch the
    // predictor gets wrong once a block.
    shape (0);
    if (numChannels > 1)
        shape (1);
}

void SaturationUnit::trackBothFolds (const float* e0, const float* e1, double* tracked0, double* tracked1,
                                     int len) noexcept
{
    static constexpr simd::PerLevel<const saturation::TrackerPairKernel*> byLevel { &trackerPairSse2, &trackerPairAvx2,
                                                                                    &trackerPairAvx2 };
    const auto trackBoth = *byLevel.chosen();
    const double a[2] = { tracker[0].coefficient, tracker[1].coefficient };
    double m[2] = { tracker[0].state, tracker[1].state };
    const float* shaped[2] = { e0, e1 };
    double* trackedRows[2] = { tracked0, tracked1 };
    trackBoth (shaped, trackedRows, a, m, len);
    tracker[0].state = m[0];
    tracker[1].state = m[1];
}

void SaturationUnit::processHeldFoldPair (double* const* channels, int numSamples) noexcept
{
    const float held[2] = { (float) drive[0].getTargetValue(), (float) drive[1].getTargetValue() };
    float e[2][kChunk], u[kChunk];
    double tracked[2][kChunk];
    const auto& loops = VectorLoops::chosen();

    for (int start = 0; start < numSamples; start += kChunk)
    {
        const int len = std::min (kChunk, numSamples - start);
        for (int c = 0; c < 2; ++c)
            loops.foldShapeHeld (channels[c] + start, held[c], u, e[c], len);

        trackBothFolds (e[0], e[1], tracked[0], tracked[1], len);

        for (int c = 0; c < 2; ++c)
            loops.foldBlendHeld (channels[c] + start, held[c], e[c], tracked[c], len);
    }
}

void SaturationUnit::processFoldChannels (double* const* channels, int numSamples) noexcept
{
    restKnown = false;
    // Both channels of a fold at once: their trackers' recursions overlap in one loop.
    float d[2][kChunk], e[2][kChunk], u[kChunk];
    double tracked[2][kChunk];
    bool passing[2] = { false, false };
    // A channel whose drive holds at a value other than 0 is shaped with that one
    // drive, without a row of it (filled only if the chunk takes the plain path).
    float held[2] = { 0.0f, 0.0f };
    bool holds[2] = { false, false };
    const auto& loops = VectorLoops::chosen();

    for (int start = 0; start < numSamples; start += kChunk)
    {
        const int len = std::min (kChunk, numSamples - start);
        ChunkKind kinds[2];

        for (int c = 0; c < 2; ++c)
        {
            holds[c] = ! passing[c] && holdsDrive (c);
            if (holds[c])
            {
                kinds[c] = ChunkKind::shaped;
                held[c] = (float) drive[c].getTargetValue();
                loops.foldShapeHeld (channels[c] + start, held[c], u, e[c], len);
                continue;
            }
            kinds[c] = passing[c] ? ChunkKind::passRest : chunkDrives (c, d[c], len);
            passing[c] = kinds[c] == ChunkKind::passRest;
            if (kinds[c] == ChunkKind::idleFold)
                runIdleFold (channels[c] + start, len, c);
            else if (kinds[c] == ChunkKind::shaped)
                loops.foldShape (channels[c] + start, d[c], u, e[c], len);
        }

        if (kinds[0] != ChunkKind::shaped || kinds[1] != ChunkKind::shaped)
        {
            if (passing[0] && passing[1])
                return;
            for (int c = 0; c < 2; ++c)
                if (kinds[c] == ChunkKind::shaped)
                {
                    if (holds[c])
                        std::fill (d[c], d[c] + len, held[c]);
                    finishFold (channels[c] + start, d[c], e[c], len, c);
                }
            continue;
        }

        trackBothFolds (e[0], e[1], tracked[0], tracked[1], len);

        for (int c = 0; c < 2; ++c)
            if (holds[c])
                loops.foldBlendHeld (channels[c] + start, held[c], e[c], tracked[c], len);
            else
                loops.foldBlend (channels[c] + start, d[c], e[c], tracked[c], len);
    }
}

bool SaturationUnit::shapesBothChannels() const noexcept
{
    if (! active || ! fold)
        return false;
    for (const auto& ramp : drive)
        if (! ramp.isSmoothing() && (float) ramp.getTargetValue() == 0.0f)
            return false;
    return true;
}

void SaturationUnit::processFoldPair (SaturationUnit& a, double* const* ca, SaturationUnit& b, double* const* cb,
                                      int numSamples) noexcept
{
    SaturationUnit* units[2] = { &a, &b };
    double* const* channels[2] = { ca, cb };
    const int lengths[2] = { numSamples, numSamples };
    processFolds (units, channels, lengths, 2);
}

void SaturationUnit::processFolds (SaturationUnit* const* units, double* const* const* channels, const int* numSamples,
                                   int count) noexcept
{
    jassert (count <= kMaxJointFolds);
    const int len = count > 0 ? numSamples[0] : 0;
    bool joint = count <= kMaxJointFolds && len > 0 && len <= kChunk;
    for (int i = 0; i < count; ++i)
    {
        if (numSamples[i] > 0 && units[i]->snapPending)
            units[i]->snapDrives();
        joint = joint && numSamples[i] == len && units[i]->shapesBothChannels();
    }

    if (! joint)
    {
        for (int i = 0; i < count; ++i)
            units[i]->processChannels (channels[i], 2, numSamples[i]);
        return;
    }

    for (int i = 0; i < count; ++i)
        units[i]->restKnown = false;

    // Lanes: each unit's two channels in turn.
    constexpr int maxLanes = 2 * kMaxJointFolds;
    const int lanes = 2 * count;
    float d[maxLanes][kChunk], e[maxLanes][kChunk], u[kChunk];
    double tracked[maxLanes][kChunk];
    double coeff[maxLanes], m[maxLanes];
    const auto& loops = VectorLoops::chosen();

    for (int lane = 0; lane < lanes; ++lane)
    {
        auto& unit = *units[lane / 2];
        double* x = channels[lane / 2][lane & 1];
        unit.chunkDrives (lane & 1, d[lane], len);
        loops.foldShape (x, d[lane], u, e[lane], len);

        const auto& t = unit.tracker[lane & 1];
        coeff[lane] = t.coefficient;
        m[lane] = t.state;
    }

    static_assert (kMaxJointFolds == 4, "one kernel per unit count");
    if (count == 1)
        trackUnits<1> (e, tracked, coeff, m, len);
    else if (count == 2)
        trackUnits<2> (e, tracked, coeff, m, len);
    else if (count == 3)
        trackUnits<3> (e, tracked, coeff, m, len);
    else
        trackUnits<4> (e, tracked, coeff, m, len);

    for (int lane = 0; lane < lanes; ++lane)
    {
        units[lane / 2]->tracker[lane & 1].state = m[lane];
        loops.foldBlend (channels[lane / 2][lane & 1], d[lane], e[lane], tracked[lane], len);
    }
}

void SaturationUnit::trackFold (const float* e, double* tracked, int len, int channel) noexcept
{
    auto& t = tracker[channel];
    const double a = t.coefficient, b = 1.0 - a;
    double m = t.state;

    // The tracker's recursion alone, so its latency chain is all this loop waits on.
    for (int k = 0; k < len; ++k)
    {
        m = b * (double) e[k] + a * m;
        tracked[k] = m;
    }

    t.state = m;
}
} // namespace t618::dsp
