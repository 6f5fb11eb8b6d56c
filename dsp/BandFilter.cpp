#include "dsp/BandFilter.h"

#include "dsp/BiquadPair.h"
#include "dsp/DspCommon.h"

#include <cmath>

namespace t618::dsp
{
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
        for (size_t s = 0; s < sections.size(); ++s)
        {
            const auto c = sections[s].getCoefficients();
            stages[s / 2].setSide ((int) (s % 2), { c.b0, c.b1, c.b2, c.a1, c.a2 });
        }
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

    if (type != ownPeak)
    {
        designSide (0);
        designSide (1);
        return;
    }

    // The cascade's second pair is alike to the first: designed once, copied.
    for (int side = 0; side < 2; ++side)
    {
        auto& first = sections[(size_t) side];
        if (first.setParameters (frequency[side], q[side], gain[side]))
        {
            const auto c = first.getCoefficients();
            const BiquadCoefficients design { c.b0, c.b1, c.b2, c.a1, c.a2 };
            stages[0].setSide (side, design);
            stages[1].setSide (side, design);
        }
        sections[(size_t) side + 2].copyDesign (first);
    }
}

void BandFilter::designSide (int side) noexcept
{
    // The framework's designs (makeLowPass, makeHighPass, makePeakFilter, then its
    // normalisation by a0), computed the same way step for step, with the
    // trigonometry kept while the frequency and Q stay.
    auto& d = sideDesigns[(size_t) side];
    const float f = frequency[side], qs = q[side], gs = gain[side];
    if (f == d.frequency && qs == d.q && gs == d.gain)
        return;
    d.frequency = f;
    d.q = qs;
    d.gain = gs;

    const double fd = f, qd = qs, gd = gs;
    constexpr double pi = juce::MathConstants<double>::pi;
    BiquadCoefficients c;

    if (type == peak)
    {
        if (fd != d.trigFrequency || qd != d.trigQ)
        {
            const double omega = (2 * pi * juce::jmax (fd, 2.0)) / sampleRate;
            d.alpha = std::sin (omega) / (qd * 2);
            d.c2 = -2 * std::cos (omega);
            d.trigFrequency = fd;
            d.trigQ = qd;
        }
        const double A = juce::jmax (0.0, std::sqrt (gd));
        const double alphaTimesA = d.alpha * A;
        const double alphaOverA = d.alpha / A;
        const double a0 = 1 + alphaOverA;
        const double a0Inv = a0 != 0.0 ? 1.0 / a0 : 0.0;
        c = { (1 + alphaTimesA) * a0Inv, d.c2 * a0Inv, (1 - alphaTimesA) * a0Inv, d.c2 * a0Inv,
              (1 - alphaOverA) * a0Inv };
    }
    else
    {
        if (fd != d.trigFrequency)
        {
            const double t = std::tan (pi * fd / sampleRate);
            d.n = type == lowPass ? 1 / t : t;
            d.trigFrequency = fd;
        }
        const double n = d.n;
        const double nSquared = n * n;
        const double invQ = 1 / qd;
        const double c1 = 1 / (1 + invQ * n + nSquared);
        if (type == lowPass)
            c = { c1, c1 * 2, c1, c1 * 2 * (1 - nSquared), c1 * (1 - invQ * n + nSquared) };
        else
            c = { c1, c1 * -2, c1, c1 * 2 * (nSquared - 1), c1 * (1 - invQ * n + nSquared) };
    }
    stages[0].setSide (side, c);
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

void BandFilter::endSpan (int numSamples) noexcept
{
    runLeft -= numSamples;
    bool pieceEnds = runLeft <= 0;
    if (runGridded)
    {
        advanceRamps (numSamples);
        updateCountdown -= numSamples;
        pieceEnds = pieceEnds || updateCountdown <= 0;
    }

    // The memories are flushed at the end of every piece the engine filters.
    if (pieceEnds)
        for (int s = 0; s < getNumStages(); ++s)
            stages[(size_t) s].flush (runChannels);
}

void BandFilter::process (const juce::dsp::ProcessContextReplacing<double>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const int total = (int) block.getNumSamples();
    const int channels = (int) block.getNumChannels();

    beginRun (total, channels);
    StereoBiquad* const order[] { &stages[0], &stages[1] };

    for (int done = 0; done < total;)
    {
        const int n = nextSpan();
        if (channels > 0)
            runCascade (order, getNumStages(), block.getChannelPointer (0) + done,
                        channels > 1 ? block.getChannelPointer (1) + done : nullptr, n);
        endSpan (n);
        done += n;
    }
}

void BandFilter::process (juce::AudioBuffer<double>& buffer) noexcept
{
    juce::dsp::AudioBlock<double> block (buffer);
    process (juce::dsp::ProcessContextReplacing<double> (block));
}
} // namespace t618::dsp
