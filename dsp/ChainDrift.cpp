#include "dsp/ChainDrift.h"

#include "dsp/BandFilter.h"
#include "dsp/DriftingSvf.h"
#include "dsp/DspCommon.h"
#include "dsp/EqBand.h"
#include "dsp/SteppedFilter.h"
#include "dsp/TransformerStages.h"
#include "model/StepTables.h"

#include <cmath>
#include <cstring>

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

// Everything below runs once in many blocks (a new gain, a due clock).
void lookUpDriftAmounts (const std::array<float, param::numBands>& gainsDb,
                         std::array<float, param::numBands>& percents) noexcept
{
    for (size_t b = 0; b < gainsDb.size(); ++b)
    {
        const float found = driftAmountForGain (*driftRanges[b], *driftAmounts[b], gainsDb[b]);
        percents[b] = found < 0.0f ? fallbackDriftPercent : found;
    }
}

void retargetTremor (Variation& random, bool applies, TremorStage& tremor, float tremorGain, bool ramp)
{
    const float jitter = applies ? (float) (random.u() * tremorCentreJitter) : 0.0f;
    ChainDrift::setTremorTargets (tremor, tremorGain, jitter, ramp);
}

void rejitterResonance (SteppedFilter& filter, float stepValue, double uQ, bool applies)
{
    const double factor = applies ? 1.0 + uQ * filter.stepResonanceDrift (stepValue) : 1.0;
    filter.setStep (stepValue, factor);
}

void rejitterSubsonic (BandFilter& subsonic, double uS, bool applies)
{
    subsonic.setFrequency ((float) ((applies ? 1.0 + uS * subsonicJitter : 1.0) * ChainDrift::subsonicBaseHz));
}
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
    if (! (sampleRate == tickRate)) [[unlikely]]
    {
        tickRate = sampleRate;
        tickSamples = std::floor (DriftingSvf::driftTickMs * 0.001 * sampleRate);
    }
    const double tick = tickSamples;
    if (! (tick >= 1.0))
        return 0;
    // The clock holds whole samples and never goes below zero, so the quotient (cut
    // to a whole number) and the remainder are exact, as a loop's repeated
    // subtractions were, without the loop's branch that mispredicts. Below one
    // tick the quotient is 0 and nothing changes: the usual block stops there.
    filterDriftClock += numSamples;
    if (filterDriftClock < tick) [[likely]]
        return 0;
    const int ticks = (int) (filterDriftClock / tick);
    // The first tick falls on the sample that completes its 50 ms.
    firstTickAt = (int) (tick - (filterDriftClock - numSamples)) - 1;
    filterDriftClock -= ticks * tick;
    return ticks;
}

// One body for both filters.
void ChainDrift::jitterResonance (SteppedFilter& filter, float stepValue, juce::uint32& lastTime, juce::uint32 now)
{
    // Both draws are made on every call, due or not.
    const double uH = random.u(), uQ = random.u();
    const double wait = (1.0 + uH * drawScale * resonanceIntervalJitter) * resonanceIntervalMs;
    if (millisecondsSince (lastTime, now) >= wait) [[unlikely]]
    {
        rejitterResonance (filter, stepValue, uQ, applies);
        lastTime = now;
    }
}

void ChainDrift::update (int n, double sampleRate, const Inputs& in, bool rampTremorTargets, Stages& stages)
{
    // The amounts follow the gains, which rarely move: looked up again only when
    // one does (compared bit for bit).
    if (! amountsKnown || std::memcmp (amountGainsDb.data(), in.bandGainDb.data(), sizeof (amountGainsDb)) != 0)
        [[unlikely]]
    {
        amountGainsDb = in.bandGainDb;
        lookUpDriftAmounts (amountGainsDb, amountPercents);
        amountsKnown = true;
    }

    // Band gain drift, the two channels drawn apart (the band decides whether to use
    // both), and its timing: each band takes its draws' place in the sequence and
    // works them out only when it reads them.
    for (int b = 0; b < param::numBands; ++b)
    {
        stages.bands[(size_t) b]->setDriftDraws ({ random, amountPercents[(size_t) b], drawScale },
                                                 driftIntervalsMs[b]);
        random.skip<BandDriftDraws::count>();
    }

    // The usual block: no clock below is due, whatever their draws, which are then
    // only counted. Every wait is its base value or more, the draw only lengthening it.
    const juce::uint32 now = clock();
    const double tremorBase = (1.0 + 0.0 * tremorPeriodJitter) * tremorPeriodMs * 0.001 * sampleRate;
    if (sampleRate > 0.0 && tremorClock < tremorBase && millisecondsSince (hpJitterTime, now) < resonanceIntervalMs
        && millisecondsSince (lpJitterTime, now) < resonanceIntervalMs
        && millisecondsSince (subsonicJitterTime, now) < subsonicIntervalMs) [[likely]]
    {
        random.skip<drawsAfterBands>();
        tremorClock += n;
        return;
    }
    updateClocks (n, sampleRate, in, rampTremorTargets, stages, now);
}

void ChainDrift::updateClocks (int n, double sampleRate, const Inputs& in, bool rampTremorTargets, Stages& stages,
                               juce::uint32 now)
{
    // Tremor targets on their own clock.
    {
        const double uC = random.u() * drawScale;
        const double period = (1.0 + uC * tremorPeriodJitter) * tremorPeriodMs * 0.001;
        if (tremorClock >= period * sampleRate) [[unlikely]]
        {
            retargetTremor (random, applies, stages.tremor, in.tremorGain, rampTremorTargets);
            tremorClock = 0.0;
        }
        tremorClock += n;
    }

    // Filter resonance and subsonic jitter on wall-clock intervals.
    jitterResonance (stages.highPass, in.highPassStep, hpJitterTime, now);
    jitterResonance (stages.lowPass, in.lowPassStep, lpJitterTime, now);
    const double uS = random.u();
    if (millisecondsSince (subsonicJitterTime, now) >= subsonicIntervalMs) [[unlikely]]
    {
        rejitterSubsonic (stages.subsonic, uS, applies);
        subsonicJitterTime = now;
    }
}

} // namespace t618::dsp
