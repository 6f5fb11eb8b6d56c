#include "dsp/TransformerStages.h"

#include "dsp/DspCommon.h"
#include "dsp/FastMath.h"
#include "dsp/SimdDispatch.h"
#include "dsp/TransformerPairs.h"
#include "dsp/TransformerSteps.h"
#include "dsp/VectorLoops.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace t618::dsp
{
namespace
{
using namespace transformer;

inline bool settled (double v) noexcept
{
    return std::abs (v) <= kSettled;
}

/** Whether the first `channels` channels of a buffer hold only zeros. */
bool isSilent (const juce::AudioBuffer<double>& buffer, int channels) noexcept
{
    for (int c = 0; c < channels; ++c)
        if (VectorLoops::chosen().soundBits (buffer.getReadPointer (c), buffer.getNumSamples()) != 0)
            return false;
    return true;
}

/** A transformer stage over the first `channels` channels, chunk by chunk and two
    channels at a time where there are two; shapeChunk (scratch, count) fills the
    chunk's control, weights, residue and bell coefficients from its side chain, over
    count values (its length times its lanes) (without Shapes, the residue alone: the
    bell does not run and the input stays). */
template <bool WithAmp, bool Shapes, typename ShapeChunk>
void runStage (juce::AudioBuffer<double>& buffer, int channels, std::vector<PairState>& pairs,
               const TransformerGeometry& g, double ampCoef, ShapeChunk&& shapeChunk) noexcept
{
    const int n = buffer.getNumSamples();
    Scratch t[2]; // a chunk's scratch and the next one's
    const ChunkCoefficients k { g.b0, g.b2, g.a1, g.a2, g.attackCoef, g.releaseCoef, ampCoef, g.dcCoef };
    static constexpr simd::PerLevel<const PairKernels*> byLevel { &transformerPairKernelsSse2,
                                                                  &transformerPairKernelsAvx2,
                                                                  &transformerPairKernelsAvx2 };
    const auto& kernels = *byLevel.chosen();

    for (int c = 0; c < channels; c += kPairLanes)
    {
        // A lone last channel runs the one-lane kernels, which leave lane 1 as it is.
        const int count = std::min (kPairLanes, channels - c);
        PairState& lanes = pairs[(size_t) (c / kPairLanes)];
        double* xc[2] = { buffer.getWritePointer (c), buffer.getWritePointer (c + count - 1) };
        const auto pair = kernels.chunk[count - 1][WithAmp ? 1 : 0][Shapes ? 1 : 0];

        // Each chunk's side chain runs a chunk ahead of its bell and harmonics.
        for (int start = -kChunk, chunk = 0; start < n; start += kChunk, ++chunk)
        {
            const int next = start + kChunk;
            const int nextLen = std::max (0, std::min (kChunk, n - next));
            const int len = std::max (0, std::min (kChunk, n - start));
            const int nextAt = std::min (next, n);
            double* xNext[2] = { xc[0] + nextAt, xc[1] + nextAt };
            double* x[2] = { xc[0] + std::max (start, 0), xc[1] + std::max (start, 0) };
            Scratch& nextScratch = t[(chunk + 1) & 1];
            pair (k, xNext, nextLen, nextScratch, x, start < 0 ? 0 : len, t[chunk & 1], lanes);

            if (nextLen > 0)
                shapeChunk (nextScratch, count * nextLen);
        }
    }
}

/** Whether every lane of every pair passes the test on its state. */
template <typename LaneTest>
bool everyLane (const std::vector<PairState>& pairs, LaneTest&& test) noexcept
{
    for (const auto& p : pairs)
        for (int lane = 0; lane < kPairLanes; ++lane)
            if (! test (p, lane))
                return false;
    return true;
}

std::vector<PairState>::size_type pairsFor (int channels) noexcept
{
    return (size_t) ((channels + kPairLanes - 1) / kPairLanes);
}
} // namespace

//==============================================================================
void TransformerGeometry::compute (double fs, double f, double floorHz, double q, double attackSeconds,
                                   double releaseSeconds, double thresholdDb) noexcept
{
    f = std::min (std::max (f, floorHz), 0.49 * fs);

    const double w = kTwoPi * f / fs;
    cosW = std::cos (w);
    alpha = std::sin (w) / (2.0 * q);

    const double norm = 1.0 + alpha;
    b0 = alpha / norm;
    b1 = 0.0;
    b2 = -alpha / norm;
    a1 = -2.0 * cosW / norm;
    a2 = (1.0 - alpha) / norm;

    // A gliding centre moves only the terms above; the rest (three exponentials and
    // a power) are worked out again only when one of their own inputs changes.
    if (slowTermsKept && sameBits (fs, keptFs) && sameBits (attackSeconds, keptAttack)
        && sameBits (releaseSeconds, keptRelease) && sameBits (thresholdDb, keptThresholdDb))
        return;
    slowTermsKept = true;
    keptFs = fs;
    keptAttack = attackSeconds;
    keptRelease = releaseSeconds;
    keptThresholdDb = thresholdDb;

    attackCoef = std::exp (-1.0 / (std::max (attackSeconds, 1.0e-5) * fs));
    releaseCoef = std::exp (-1.0 / (std::max (releaseSeconds, 1.0e-5) * fs));

    threshold = thresholdDb <= -100.0 ? 1.0e-6 : std::pow (10.0, thresholdDb / 20.0);
    if (threshold <= 1.0e-6)
        threshold = 1.0e-6;

    dcCoef = std::exp (-kTwoPi * 8.0 / fs);
}

//==============================================================================
void TransformerDrive::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    channelsHeld = std::max (1, (int) spec.numChannels);
    pairs.assign (pairsFor (channelsHeld), PairState {});
    buildTable();
    updateCoefficients();
    stale.store (false);
}

void TransformerDrive::reset() noexcept
{
    std::fill (pairs.begin(), pairs.end(), PairState {});
}

TransformerDrive::ChannelState TransformerDrive::getChannelState (int channel) const noexcept
{
    const auto& p = pairs[(size_t) (channel / kPairLanes)];
    const int i = channel % kPairLanes;
    return { p.s1[i], p.s2[i], p.env[i], p.z1[i], p.z2[i], p.prevResidue[i], p.hp[i], p.amp[i] };
}

namespace
{
std::array<double, TransformerDrive::tableSize> describingTable (double bias)
{
    std::array<double, TransformerDrive::tableSize> table {};
    const double tb = std::tanh (bias);
    table[0] = 1.0 - tb * tb;

    std::array<double, 256> s {};
    for (size_t j = 0; j < s.size(); ++j)
        s[j] = std::sin (((double) j + 0.5) * kTwoPi / 256.0);

    for (int i = 1; i < TransformerDrive::tableSize; ++i)
    {
        const double a = (double) i * 32.0 / 512.0;
        double sum = 0.0;
        for (const double sj : s)
            sum += (std::tanh (a * sj + bias) - tb) * sj;
        table[(size_t) i] = (2.0 / 256.0) * sum / a;
    }
    return table;
}
} // namespace

void TransformerDrive::buildTable()
{
    // 131 000 tanh, a few milliseconds: every chain's drive has the default bias, so
    // that table is worked out once per process and copied.
    static const auto defaultBiasTable = describingTable (defaultBias);
    table = settings.bias == defaultBias ? defaultBiasTable : describingTable (settings.bias);
}

void TransformerDrive::updateCoefficients() noexcept
{
    geometry.compute (sampleRate, settings.centreHz, 20.0, settings.q, settings.attackSeconds, settings.releaseSeconds,
                      settings.thresholdDb);
    ampCoef = std::exp (-1.0 / (0.01 * sampleRate));
    tanhBias = std::tanh (settings.bias);
}

double TransformerDrive::describingGain (double peak) const noexcept
{
    return describingFromTable (table.data(), peak);
}

void TransformerDrive::process (juce::AudioBuffer<double>& buffer) noexcept
{
    if (takeRaised (stale))
        updateCoefficients();

    const auto& g = geometry;
    const int channels = std::min (buffer.getNumChannels(), channelsHeld);
    const double drive = settings.drive;
    const double halfPiDrive = drive * juce::MathConstants<double>::halfPi;
    const double invDrive = 1.0 / drive, invThreshold = 1.0 / g.threshold;

    const auto& loops = VectorLoops::chosen();
    runStage<true, true> (buffer, channels, pairs, g, ampCoef,
                          [&] (Scratch& t, int count)
                          {
                              const bool holds = loops.controlAndWeight (count, invThreshold, mix, t);
                              loops.driveResidue (count, drive, halfPiDrive, tanhBias, invDrive, table.data(), t);
                              loops.bellCoefficients (count, settings.bellOffsetDb, settings.bellRangeDb, g.cosW,
                                                      g.alpha, holds, t);
                          });
}

//==============================================================================
TremorStage::TremorStage()
{
    centreHz.setCurrentAndTargetValue (7.83);
    bellGainDb.setCurrentAndTargetValue (0.0);
    bellDepthDb.setCurrentAndTargetValue (0.0);
    harmonicMix.setCurrentAndTargetValue (0.0);
}

void TremorStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    channelsHeld = std::max (1, (int) spec.numChannels);
    pairs.assign (pairsFor (channelsHeld), PairState {});
    activity = Activity::whole;

    const int len = rampLengthSamples (rampSeconds, sampleRate);
    for (auto* ramp : { &centreHz, &bellGainDb, &bellDepthDb, &harmonicMix })
        ramp->reset (len); // also ends the ramp at its target

    centreCache = -1.0;
    stale.store (true);
    updateCoefficients();
    stale.store (false);
}

void TremorStage::reset() noexcept
{
    std::fill (pairs.begin(), pairs.end(), PairState {});
    activity = Activity::whole;
    snapRamps();
    updateCoefficients();
    stale.store (false);
}

void TremorStage::setTargets (const Targets& t, bool glide) noexcept
{
    const double values[] = { t.centreHz, t.bellGainDb, t.bellDepthDb, t.harmonicMix };
    juce::SmoothedValue<double>* ramps[] = { &centreHz, &bellGainDb, &bellDepthDb, &harmonicMix };
    for (size_t i = 0; i < std::size (ramps); ++i)
    {
        if (glide)
            ramps[i]->setTargetValue (values[i]);
        else
            ramps[i]->setCurrentAndTargetValue (values[i]);
    }
    stale = true;
}

void TremorStage::snapRamps() noexcept
{
    for (auto* ramp : { &centreHz, &bellGainDb, &bellDepthDb, &harmonicMix })
        ramp->setCurrentAndTargetValue (ramp->getTargetValue());
}

void TremorStage::updateCoefficients() noexcept
{
    const double f = centreHz.getCurrentValue();
    geometry.compute (sampleRate, f, 2.0, q, attackSeconds, releaseSeconds, thresholdDb);
    const auto& g = geometry;
    passing = { g.b0, g.b2, g.a1, g.a2, g.attackCoef, g.releaseCoef, 0.0, g.dcCoef };
    centreCache = f;
}

bool TremorStage::gainsHeldAtZero() const noexcept
{
    for (const auto* ramp : { &bellGainDb, &bellDepthDb, &harmonicMix })
        if (ramp->isSmoothing() || ramp->getCurrentValue() != 0.0)
            return false;
    return true;
}

inline bool TremorStage::chooseActivity (const juce::AudioBuffer<double>& buffer, int channels) noexcept
{
    if (! gainsHeldAtZero())
    {
        activity = Activity::whole;
        return true;
    }

    if (activity == Activity::idle)
    {
        if (isSilent (buffer, channels))
            return false;
        activity = Activity::passing; // from the rest it settled at
        return true;
    }

    // A flat bell adds only its ringing to the input; once that has died away the
    // input passes exactly (a flat bell from rest passes every sample as it is).
    if (activity == Activity::whole
        && everyLane (pairs, [] (const PairState& p, int i) { return settled (p.z1[i]) && settled (p.z2[i]); }))
    {
        for (auto& p : pairs)
            for (int i = 0; i < kPairLanes; ++i)
                p.z1[i] = p.z2[i] = 0.0;
        activity = Activity::passing;
    }
    return true;
}

void TremorStage::process (juce::AudioBuffer<double>& buffer) noexcept
{
    const int n = buffer.getNumSamples();

    // The block runs on the ramps' values at its end.
    for (auto* ramp : { &centreHz, &bellGainDb, &bellDepthDb, &harmonicMix })
        ramp->skip (n);

    const int channels = std::min (buffer.getNumChannels(), channelsHeld);
    if (! chooseActivity (buffer, channels))
        return;

    if (takeRaised (stale) || std::abs (centreHz.getCurrentValue() - centreCache) > 1.0e-6)
        updateCoefficients();

    if (activity != Activity::passing)
    {
        processWhole (buffer, channels);
        return;
    }

    // The harmonics weigh nothing at a mix of 0, but their DC blocker and the side
    // chain follow the input at any gain.
    const double invDrive = 1.0 / drive;
    const auto& loops = VectorLoops::chosen();
    if (n <= kChunk)
    {
        // A block of one chunk needs none of the chunk-ahead pipeline: each pair runs
        // its side chain, residue and DC blocker in one call.
        double* const* x = buffer.getArrayOfWritePointers();
        Scratch t;
        for (int c = 0; c < channels; c += kPairLanes)
        {
            const int count = std::min (kPairLanes, channels - c);
            double* lanes[2] = { x[c], x[c + count - 1] };
            loops.tremorPassing (passing, drive, tanhBias, invDrive, lanes, count, n, t,
                                 pairs[(size_t) (c / kPairLanes)]);
        }
    }
    else
        runStage<false, false> (buffer, channels, pairs, geometry, 0.0,
                                [&] (Scratch& t, int count)
                                { loops.tremorResidue (count, drive, tanhBias, 0.0, invDrive, t); });

    const auto died = [] (const PairState& p, int i)
    {
        return settled (p.s1[i]) && settled (p.s2[i]) && settled (p.env[i]) && settled (p.prevResidue[i])
               && settled (p.hp[i]);
    };
    if (everyLane (pairs, died))
    {
        std::fill (pairs.begin(), pairs.end(), PairState {});
        activity = Activity::idle;
    }
}

void TremorStage::processWhole (juce::AudioBuffer<double>& buffer, int channels) noexcept
{
    const auto& g = geometry;
    const double gainDb = bellGainDb.getCurrentValue();
    const double depthDb = bellDepthDb.getCurrentValue();
    const double hmix = harmonicMix.getCurrentValue();
    const double invDrive = 1.0 / drive, invThreshold = 1.0 / g.threshold;

    // A bell whose depth is 0 has the same gain for every control value.
    const bool fixedBell = depthDb == 0.0;
    Bell fixed;
    fixed.set (fast::exp (kLn10Over40 * gainDb), g.cosW, g.alpha);
    const auto& loops = VectorLoops::chosen();
    runStage<false, true> (buffer, channels, pairs, g, 0.0,
                           [&] (Scratch& t, int count)
                           {
                               const bool holds = loops.controlAndWeight (count, invThreshold, hmix, t);
                               loops.tremorResidue (count, drive, tanhBias, 0.0, invDrive, t);

                               if (fixedBell)
                               {
                                   std::fill (t.b0, t.b0 + count, fixed.b0);
                                   std::fill (t.b1, t.b1 + count, fixed.b1);
                                   std::fill (t.b2, t.b2 + count, fixed.b2);
                                   std::fill (t.a2, t.a2 + count, fixed.a2);
                               }
                               else
                               {
                                   loops.bellCoefficients (count, gainDb, depthDb, g.cosW, g.alpha, holds, t);
                               }
                           });
}
} // namespace t618::dsp
