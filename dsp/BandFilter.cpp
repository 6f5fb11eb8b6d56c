#include "dsp/BandFilter.h"

#include "dsp/BiquadPair.h"
#include "dsp/DspCommon.h"

#include <cmath>

namespace t618::dsp
{
using Coeffs = juce::dsp::IIR::Coefficients<double>;
using ArrayCoeffs = juce::dsp::IIR::ArrayCoefficients<double>;

namespace
{
// A neutral second-order set, so the filter's memory is sized for a biquad from
// the start and never reallocates when real coefficients arrive.
Coeffs::Ptr makeIdentityBiquad()
{
    return new Coeffs (1.0, 0.0, 0.0, 1.0, 0.0, 0.0);
}
} // namespace

BandFilter::Side::Side() : coefficients (makeIdentityBiquad())
{
}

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

    updateCoefficients();

    for (auto& side : sides)
        side.clear();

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

    for (auto& side : sides)
        side.clear();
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

    switch (type)
    {
        case lowPass:
            for (int s = 0; s < 2; ++s)
                *sides[(size_t) s].coefficients = ArrayCoeffs::makeLowPass (sampleRate, frequency[s], q[s]);
            break;

        case highPass:
            for (int s = 0; s < 2; ++s)
                *sides[(size_t) s].coefficients = ArrayCoeffs::makeHighPass (sampleRate, frequency[s], q[s]);
            break;

        case peak:
            for (int s = 0; s < 2; ++s)
                *sides[(size_t) s].coefficients = ArrayCoeffs::makePeakFilter (sampleRate, frequency[s], q[s], gain[s]);
            break;

        default:
            // The cascade's second pair is alike to the first: designed once, copied.
            sections[0].setParameters (frequency[0], q[0], gain[0]);
            sections[1].setParameters (frequency[1], q[1], gain[1]);
            sections[2].copyDesign (sections[0]);
            sections[3].copyDesign (sections[1]);
            break;
    }
}

void BandFilter::advanceRamps (int numSamples) noexcept
{
    for (auto& r : ramps)
        r.skip (numSamples);
}

void BandFilter::processChannels (const juce::dsp::AudioBlock<double>& block) noexcept
{
    const auto channels = juce::jmin ((size_t) 2, block.getNumChannels());
    const auto n = (int) block.getNumSamples();

    if (channels == 0)
        return;

    // Left and right run in one loop where there are both: their recursions overlap.
    double* x[2] = { block.getChannelPointer (0), channels > 1 ? block.getChannelPointer (1) : nullptr };

    if (type == ownPeak)
    {
        const int passes = cascaded ? 2 : 1;
        for (int pass = 0; pass < passes; ++pass)
        {
            auto& left = sections[2 * (size_t) pass];
            auto& right = sections[2 * (size_t) pass + 1];

            if (channels > 1)
                BandSubFilter::processPair (left, x[0], right, x[1], n);
            else
                left.processBlock (0, x[0], n);

            left.snapToZero();
            if (channels > 1)
                right.snapToZero();
        }
        return;
    }

    auto load = [] (const Side& side)
    {
        const double* c = side.coefficients->getRawCoefficients();
        return BiquadRun { c[0], c[1], c[2], c[3], c[4], side.z1, side.z2 };
    };
    auto store = [] (const BiquadRun& run, Side& side)
    {
        side.z1 = run.z1;
        side.z2 = run.z2;
        flushSmall (side.z1);
        flushSmall (side.z2);
    };

    auto l = load (sides[0]);
    if (channels > 1)
    {
        auto r = load (sides[1]);
        biquadPair (l, x[0], r, x[1], n);
        store (r, sides[1]);
    }
    else
    {
        biquadRun (l, x[0], n);
    }
    store (l, sides[0]);
}

void BandFilter::process (const juce::dsp::ProcessContextReplacing<double>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const int total = (int) block.getNumSamples();

    const bool ramping = isRamping();
    if (ramping)
        rampPending = true;

    if (! smoothingEnabled || (! ramping && ! rampPending))
    {
        processChannels (block);
        updateCountdown = 0;
        return;
    }

    int done = 0;
    while (done < total)
    {
        if (updateCountdown <= 0)
        {
            updateCoefficients();
            if (! isRamping())
                rampPending = false;
            updateCountdown = updateInterval << oversamplingShift;
        }

        const int piece = juce::jmin (total - done, updateCountdown);
        processChannels (block.getSubBlock ((size_t) done, (size_t) piece));
        advanceRamps (piece);
        updateCountdown -= piece;
        done += piece;
    }
}

void BandFilter::process (juce::AudioBuffer<double>& buffer) noexcept
{
    juce::dsp::AudioBlock<double> block (buffer);
    process (juce::dsp::ProcessContextReplacing<double> (block));
}
} // namespace t618::dsp
