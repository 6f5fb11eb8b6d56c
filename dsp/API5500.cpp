#include "dsp/API5500.h"

#include "dsp/DspCommon.h"

#include <algorithm>
#include <cmath>

API5500::API5500 (const juce::String& filterName)
    : name (filterName)
{
    gainRamp.setCurrentAndTargetValue (0.0);
    // The glide is counted in steps, not seconds: prepare() leaves it alone.
    gainRamp.reset (gainRampSteps);
    updateCoefficients();
    startTimer (timerId, timerIntervalMs);
}

API5500::~API5500()
{
    // Stop first, so no tick can run against a half-destroyed object.
    stopTimer (timerId);
}

void API5500::updateCoefficients() noexcept
{
    effectiveCutoff = cutoff < 1.0 ? 1.0 : std::min (cutoff, 0.49 * sampleRate);
    g = std::tan (juce::MathConstants<double>::pi * effectiveCutoff / sampleRate);
    k = 1.0 / q;
    h = 1.0 / (1.0 + k * g + g * g);
}

void API5500::setCutoff (double hz) noexcept
{
    cutoff = hz;
    updateCoefficients();
}

void API5500::setQ (double newQ) noexcept
{
    q = newQ;
    updateCoefficients();
}

void API5500::setGain (double linearGain) noexcept
{
    // g, h and k do not depend on the gain, so nothing is recomputed here: the
    // call only touches atomics and is safe from the message thread mid-block.
    gain.store (linearGain);
    gainChanged.store (1);
}

void API5500::setDriftDepth (double percent) noexcept
{
    driftDepth.store (percent);
    forceNewDrift.store (1);
}

void API5500::setDriftPeriod (double ms) noexcept
{
    driftPeriodMs.store (ms);
    forceNewDrift.store (1);
}

void API5500::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    s1.assign ((size_t) spec.numChannels, 0.0);
    s2.assign ((size_t) spec.numChannels, 0.0);
    updateCoefficients();
}

void API5500::reset() noexcept
{
    std::fill (s1.begin(), s1.end(), 0.0);
    std::fill (s2.begin(), s2.end(), 0.0);
}

double API5500::processSample (int channel, double x, double G) noexcept
{
    auto& z1 = s1[(size_t) channel];
    auto& z2 = s2[(size_t) channel];

    const double hp = h * (x - (k + g) * z1 - z2);
    const double bp = g * hp + z1;
    z1 = g * hp + bp;
    const double lp = g * bp + z2;
    z2 = g * bp + lp;

    switch (mode)
    {
        case lowPass:   return lp * G;
        case highPass:  return hp * G;
        case lowShelf:  return x + lp * G / q;
        case highShelf: return x + hp * G / q;
        case bandPass:  return bp * G;
        default:        break;
    }

    // A cut is gentler than a boost of the same factor.
    return G >= 0.0 ? x + bp * G / q
                    : x + bp * G / (3.0 * q);
}

void API5500::processBlock (juce::AudioBuffer<double>& block) noexcept
{
    const bool drifted = driftChanged.exchange (0) != 0;
    const bool gained = gainChanged.exchange (0) != 0;

    if (drifted || gained)
    {
        const double base = gain.load();
        gainRamp.setTargetValue ((1.0 + driftA.load()) * base);
        instantGain = (1.0 + driftB.load()) * base;
    }

    const int channels = std::min (block.getNumChannels(), (int) s1.size());
    const int n = block.getNumSamples();
    const int rampStep = std::max (1, (int) (1.0e-5 * sampleRate));

    const int rampAdvance = rampStep * block.getNumChannels();
    auto* const* data = block.getArrayOfWritePointers();

    for (int i = 0; i < n; ++i)
    {
        // The ramp advances once per channel, so a stereo buffer glides twice as
        // fast per frame as a mono one.
        gainRamp.skip (rampAdvance);

        const double factor = gainRampEnabled ? gainRamp.getCurrentValue() : instantGain;

        for (int c = 0; c < channels; ++c)
            data[c][i] = processSample (c, data[c][i], factor);
    }

    snapToZero();
}

void API5500::snapToZero() noexcept
{
    for (auto& v : s1)
        t618::flushSmall (v);
    for (auto& v : s2)
        t618::flushSmall (v);
}

void API5500::jumpToDriftedGain() noexcept
{
    gainChanged.store (0);
    driftChanged.store (0);
    const double base = gain.load();
    gainRamp.setCurrentAndTargetValue ((1.0 + driftA.load()) * base);
    instantGain = (1.0 + driftB.load()) * base;
}

void API5500::timerCallback (int id)
{
    if (id != timerId)
        return;

    elapsedMs += timerIntervalMs;

    const bool forced = forceNewDrift.exchange (0) != 0;
    if (! forced && elapsedMs < driftPeriodMs.load())
        return;

    elapsedMs = 0.0;
    const double depth = driftDepth.load();
    driftA.store (random.draw (depth));
    driftB.store (random.draw (depth));
    driftChanged.store (1);
}
