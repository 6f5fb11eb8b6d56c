#include "dsp/ChainDrift.h"

#include "dsp/API5500.h"
#include "dsp/BandFilter.h"
#include "dsp/DspCommon.h"
#include "dsp/EqBand.h"
#include "dsp/SteppedFilter.h"
#include "dsp/TransformerStages.h"
#include "model/StepTables.h"

#include <cmath>

namespace t618::dsp
{
namespace
{
double millisecondsSince (juce::uint32 since, juce::uint32 now) noexcept
{
    return now >= since ? (double) (now - since) : 1.0e12; // a counter that went backwards counts as elapsed
}

const juce::Array<float>* const driftRanges[] = { &kDriftRangesLB, &kDriftRangesLMB, &kDriftRangesHMB,
                                                  &kDriftRangesHB };
const juce::Array<float>* const driftAmounts[] = { &kDriftAmountsLB, &kDriftAmountsLMB, &kDriftAmountsHMB,
                                                   &kDriftAmountsHB };
constexpr float driftIntervalsMs[] = { 39.0f, 22.0f, 16.0f, 7.0f };

// A gain that no range holds drifts this much (percent).
constexpr float fallbackDriftPercent = 30.0f;

constexpr double tremorPeriodMs = 160.0;
constexpr double tremorPeriodJitter = 0.01;
constexpr double tremorCentreJitter = 5.18;
constexpr double resonanceIntervalMs = 90.0;
constexpr double resonanceIntervalJitter = 0.15;
constexpr double subsonicIntervalMs = 30.368;
constexpr double subsonicJitter = 0.003;
constexpr double driftTimingJitter = 0.15;
} // namespace

void ChainDrift::setTremorTargets (TremorStage& tremor, float tremorGain, float jitter, bool ramp)
{
    const float gg = std::isfinite (tremorGain) ? tremorGain : 0.0f;
    const float f = (15.57f * gg + 7.83f) * (1.0f + jitter);
    const double d = ((double) f - 15.0) / 3.0;
    const double dd = std::min (d, 1.0);
    const double s = d < 0.0 ? 0.0 : dd * dd * (3.0 - 2.0 * dd);

    tremor.setTargets (
        { f > 2.0f ? (double) f : 2.0, (double) gg, std::max (s * gg, 0.0), gg > 0.0f ? (double) gg : 0.0 }, ramp);
}

int ChainDrift::takeFilterDriftTicks (int numSamples, double sampleRate) noexcept
{
    const double tick = std::floor (API5500::driftTickMs * 0.001 * sampleRate);
    if (! (tick >= 1.0))
        return 0;
    filterDriftClock += numSamples;
    int ticks = 0;
    while (filterDriftClock >= tick)
    {
        filterDriftClock -= tick;
        ++ticks;
    }
    return ticks;
}

// Inline: the block takes it twice, and its call cost about as much as its not-due path.
inline void ChainDrift::jitterResonance (SteppedFilter& filter, float stepValue, juce::uint32& lastTime,
                                         juce::uint32 now)
{
    // Both draws are made on every call, due or not.
    const double uH = random.u(), uQ = random.u();
    const double wait = applies ? (1.0 + uH * resonanceIntervalJitter) * resonanceIntervalMs : resonanceIntervalMs;
    if (millisecondsSince (lastTime, now) >= wait)
    {
        const double factor = applies ? 1.0 + uQ * filter.stepResonanceDrift (stepValue) : 1.0;
        filter.setStep (stepValue, factor);
        lastTime = now;
    }
}

void ChainDrift::update (int n, double sampleRate, const Inputs& in, bool rampTremorTargets, Stages& stages)
{
    // Band gain drift, the two channels drawn apart (the band decides whether to use both).
    for (int b = 0; b < param::numBands; ++b)
    {
        // The amount follows the gain, which rarely moves: looked up again only when it does.
        auto& amount = bandAmounts[(size_t) b];
        if (! amount.known || ! sameBits (amount.gainDb, in.bandGainDb[(size_t) b]))
        {
            const float found = driftAmountForGain (*driftRanges[b], *driftAmounts[b], in.bandGainDb[(size_t) b]);
            amount = { in.bandGainDb[(size_t) b], found < 0.0f ? fallbackDriftPercent : found, true };
        }
        const float a = amount.percent;
        const double uL = random.u(), uR = random.u();
        const float left = applies ? (float) (uL * a) : 0.0f;
        const float right = applies ? (float) (uR * a) : 0.0f;
        auto& band = *stages.bands[(size_t) b];
        band.setGainDrift (left, right);
        band.setDriftTiming ((float) (random.u() * driftTimingJitter), driftIntervalsMs[b]);
    }

    // Tremor targets on their own clock.
    {
        const double uC = random.u();
        const double period =
            applies ? (1.0 + uC * tremorPeriodJitter) * tremorPeriodMs * 0.001 : tremorPeriodMs * 0.001;
        if (tremorClock >= period * sampleRate)
        {
            const float jitter = applies ? (float) (random.u() * tremorCentreJitter) : 0.0f;
            setTremorTargets (stages.tremor, in.tremorGain, jitter, rampTremorTargets);
            tremorClock = 0.0;
        }
        tremorClock += n;
    }

    // Filter resonance and subsonic jitter on wall-clock intervals.
    const juce::uint32 now = clock();
    jitterResonance (stages.highPass, in.highPassStep, hpJitterTime, now);
    jitterResonance (stages.lowPass, in.lowPassStep, lpJitterTime, now);
    {
        const double uS = random.u();
        if (millisecondsSince (subsonicJitterTime, now) >= subsonicIntervalMs)
        {
            stages.subsonic.setFrequency ((float) ((applies ? 1.0 + uS * subsonicJitter : 1.0) * subsonicBaseHz));
            subsonicJitterTime = now;
        }
    }
}

} // namespace t618::dsp
