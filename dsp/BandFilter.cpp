#include "dsp/BandFilter.h"

#include "dsp/BiquadPair.h"
#include "dsp/DspCommon.h"

#include <xsimd/xsimd.hpp>

#include <cmath>

namespace t618::dsp
{
namespace
{
using Lanes = xsimd::batch<double, xsimd::sse2>;

// Built in registers: two scalar stores read back as one vector would stall.
inline Lanes lanesOf (double left, double right) noexcept
{
    return xsimd::zip_lo (Lanes (left), Lanes (right));
}
} // namespace

BandFilter::BandFilter (int filterType) : type (juce::jlimit (0, 3, filterType))
{
    resetRamps();
}

void BandFilter::prepare (const juce::dsp::ProcessSpec& spec, int shift)
{
    if (shift != 0)
        setOversamplingShift (shift);
    prepare (spec);
}

void BandFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;

    for (auto& s : sections)
        s.prepare (spec);

    resetRamps();

    // Designs from another rate are stale: every side is designed afresh.
    sideDesigns = {};
    updateCoefficients();
    if (type == ownPeak)
        copySectionDesigns();
    clearStages();

    updateCountdown = 0;
    rampPending = false;
}

void BandFilter::resetRamps() noexcept
{
    rampLength = rampLengthSamples (std::ldexp (rampSeconds, oversamplingShift), sampleRate);
    const float values[6] { frequency[0], frequency[1], q[0], q[1], gain[0], gain[1] };
    for (size_t i = 0; i < ramps.size(); ++i)
    {
        ramps[i].reset (rampLength);
        ramps[i].setCurrentAndTargetValue (values[i]);
    }
}

void BandFilter::setPair (int firstRamp, float* values, float left, float right) noexcept
{
    if (! (right > 0.0f))
        right = left;

    if (smoothingEnabled)
    {
        ramps[(size_t) firstRamp].setTargetValue (left);
        ramps[(size_t) firstRamp + 1].setTargetValue (right);
        return;
    }

    values[0] = left;
    values[1] = right;
    // Keep the ramps in step, so turning smoothing back on does not glide from stale values.
    ramps[(size_t) firstRamp].setCurrentAndTargetValue (left);
    ramps[(size_t) firstRamp + 1].setCurrentAndTargetValue (right);
    updateCoefficients();
}

void BandFilter::setFrequency (float left, float right) noexcept
{
    if (! (left > 0.0f))
        left = 5.0f;
    setPair (0, frequency, left, right);
}

void BandFilter::setQ (float left, float right) noexcept
{
    setPair (2, q, left, right);
}

void BandFilter::setGain (float left, float right) noexcept
{
    setPair (4, gain, left, right);
}

bool BandFilter::isRamping() const noexcept
{
    for (auto& r : ramps)
        if (r.isSmoothing())
            return true;
    return false;
}

void BandFilter::reset() noexcept
{
    for (auto& r : ramps)
        r.setCurrentAndTargetValue (r.getTargetValue());

    if (smoothingEnabled)
        updateCoefficients();

    rampPending = false;
    updateCountdown = 0;
    clearStages();
}

void BandFilter::clearStages() noexcept
{
    for (auto& stage : stages)
        stage.clear();
    for (auto& s : sections)
        s.reset();
}

void BandFilter::updateCoefficients() noexcept
{
    ++coefficientUpdates;

    if (smoothingEnabled)
    {
        frequency[0] = ramps[0].getCurrentValue();
        frequency[1] = ramps[1].getCurrentValue();
        q[0] = ramps[2].getCurrentValue();
        q[1] = ramps[3].getCurrentValue();
        gain[0] = ramps[4].getCurrentValue();
        gain[1] = ramps[5].getCurrentValue();
    }

    const auto limit = (float) (maxFrequencyRatio * sampleRate);
    for (auto& f : frequency)
        if (f >= limit)
            f = limit;

    if (type == peak)
    {
        designPeaks();
        return;
    }
    if (type != ownPeak)
    {
        designSide (0);
        designSide (1);
        return;
    }

    // Both sides in one vector pass. The cascade's second pair is alike to the
    // first: it runs the same coefficients.
    const bool moved = sections[0].applyParameters (frequency[0], q[0], gain[0])
                       | sections[1].applyParameters (frequency[1], q[1], gain[1]);
    if (moved)
    {
        BandSubFilter::designPair (sections[0], sections[1]);
        copySectionDesigns();
    }
}

void BandFilter::copySectionDesigns() noexcept
{
    for (int side = 0; side < 2; ++side)
    {
        const auto c = sections[(size_t) side].getCoefficients();
        const BiquadCoefficients design { c.b0, c.b1, c.b2, c.a1, c.a2 };
        stages[0].coefficients.setSide (side, design);
        stages[1].coefficients.setSide (side, design);
    }
}

bool BandFilter::sideMoved (int side) noexcept
{
    auto& d = sideDesigns[(size_t) side];
    const float f = frequency[side], qs = q[side], gs = gain[side];
    if (f == d.frequency && qs == d.q && gs == d.gain)
        return false;
    d.frequency = f;
    d.q = qs;
    d.gain = gs;
    return true;
}

void BandFilter::designPeaks() noexcept
{
    // The framework's makePeakFilter and its normalisation by a0, step for step, for
    // both sides in one vector pass (each lane rounds as the framework would), with
    // the sine and cosine kept while the frequency and Q stay.
    if (! (sideMoved (0) | sideMoved (1)))
        return;

    constexpr double pi = juce::MathConstants<double>::pi;
    for (int side = 0; side < 2; ++side)
    {
        auto& d = sideDesigns[(size_t) side];
        const double fd = d.frequency, qd = d.q;
        if (fd != d.trigFrequency || qd != d.trigQ)
        {
            const double omega = (2 * pi * juce::jmax (fd, 2.0)) / sampleRate;
            d.alpha = std::sin (omega) / (qd * 2);
            d.c2 = -2 * std::cos (omega);
            d.trigFrequency = fd;
            d.trigQ = qd;
        }
    }
    const auto& l = sideDesigns[0];
    const auto& r = sideDesigns[1];

    const Lanes zero (0.0);
    const Lanes alpha = lanesOf (l.alpha, r.alpha), c2 = lanesOf (l.c2, r.c2);
    const Lanes A = xsimd::max (xsimd::sqrt (lanesOf (l.gain, r.gain)), zero); // jmax (0, sqrt (gain))
    const Lanes alphaTimesA = alpha * A;
    const Lanes alphaOverA = alpha / A;
    const Lanes a0 = 1.0 + alphaOverA;
    const Lanes a0Inv = xsimd::select (a0 != zero, 1.0 / a0, zero);

    auto& c = stages[0].coefficients;
    ((1.0 + alphaTimesA) * a0Inv).store_aligned (c.b0);
    (c2 * a0Inv).store_aligned (c.b1);
    ((1.0 - alphaTimesA) * a0Inv).store_aligned (c.b2);
    (c2 * a0Inv).store_aligned (c.a1);
    ((1.0 - alphaOverA) * a0Inv).store_aligned (c.a2);
}

void BandFilter::designSide (int side) noexcept
{
    // The framework's makeLowPass and makeHighPass, step for step, with the tangent
    // kept while the frequency stays.
    if (! sideMoved (side))
        return;

    auto& d = sideDesigns[(size_t) side];
    const double fd = d.frequency, qd = d.q;
    if (fd != d.trigFrequency)
    {
        const double t = std::tan (juce::MathConstants<double>::pi * fd / sampleRate);
        d.n = type == lowPass ? 1 / t : t;
        d.trigFrequency = fd;
    }
    const double n = d.n;
    const double nSquared = n * n;
    const double invQ = 1 / qd;
    const double c1 = 1 / (1 + invQ * n + nSquared);
    if (type == lowPass)
        stages[0].coefficients.setSide (side,
                                        { c1, c1 * 2, c1, c1 * 2 * (1 - nSquared), c1 * (1 - invQ * n + nSquared) });
    else
        stages[0].coefficients.setSide (side,
                                        { c1, c1 * -2, c1, c1 * 2 * (nSquared - 1), c1 * (1 - invQ * n + nSquared) });
}

void BandFilter::advanceRamps (int numSamples) noexcept
{
    for (auto& r : ramps)
        r.skip (numSamples);
}

void BandFilter::beginRun (int numSamples, int numChannels) noexcept
{
    runLeft = numSamples;
    runChannels = juce::jmin (2, numChannels);

    const bool ramping = isRamping();
    if (ramping)
        rampPending = true;

    // While the ramps run (and once after), coefficients follow them on a 16-sample
    // grid that carries over from run to run; otherwise the run is one piece.
    runGridded = smoothingEnabled && (ramping || rampPending);
    if (! runGridded)
        updateCountdown = 0;
}

int BandFilter::nextSpan() noexcept
{
    if (! runGridded)
        return runLeft;

    if (updateCountdown <= 0)
    {
        updateCoefficients();
        if (! isRamping())
            rampPending = false;
        updateCountdown = updateInterval << oversamplingShift;
    }
    return juce::jmin (runLeft, updateCountdown);
}

bool BandFilter::endSpan (int numSamples) noexcept
{
    runLeft -= numSamples;
    bool pieceEnds = runLeft <= 0;
    if (runGridded)
    {
        advanceRamps (numSamples);
        updateCountdown -= numSamples;
        pieceEnds = pieceEnds || updateCountdown <= 0;
    }
    return pieceEnds;
}

void BandFilter::process (const juce::dsp::ProcessContextReplacing<double>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const int total = (int) block.getNumSamples();
    const int channels = (int) block.getNumChannels();
    double* const left = channels > 0 ? block.getChannelPointer (0) : nullptr;
    double* const right = channels > 1 ? block.getChannelPointer (1) : nullptr;

    beginRun (total, channels);
    StereoBiquad* const order[] { &stages[0], &stages[1] };
    const std::uint32_t allStages = (1u << getNumStages()) - 1u;
    CascadePlan plan;
    plan.setSections (order, getNumStages());

    for (int done = 0, planned = 0; planned < total;)
    {
        const int n = nextSpan();
        plan.addSpan (n, endSpan (n) ? allStages : 0u);
        planned += n;
        if (plan.isFull() || planned == total)
        {
            plan.run (left != nullptr ? left + done : nullptr, right != nullptr ? right + done : nullptr, runChannels);
            done = planned;
        }
    }
}

void BandFilter::process (juce::AudioBuffer<double>& buffer) noexcept
{
    juce::dsp::AudioBlock<double> block (buffer);
    process (juce::dsp::ProcessContextReplacing<double> (block));
}
} // namespace t618::dsp
