#pragma once

#include <juce_core/juce_core.h>

#include "dsp/Variation.h"
#include "model/ParameterTable.h"

#include <array>

namespace t618::dsp
{
class EqBand;
class TremorStage;
class SteppedFilter;
class BandFilter;

/** The analogue imitation of a chain, once per block: how far each band's two
    channels drift by the band's gain, new input-transformer targets on their own
    clock, and the resonance and subsonic jitter of the filters on wall-clock
    intervals.

    Owns the chain's random source and its millisecond clock, both replaceable so
    tests run bit for bit. The measurement chain ("iir") draws the same numbers but
    applies none of them.
*/
class ChainDrift
{
public:
    explicit ChainDrift (bool appliesVariation) : applies (appliesVariation), drawScale (appliesVariation ? 1.0 : 0.0)
    {
    }

    /** The stages the drift reaches. */
    struct Stages
    {
        std::array<EqBand*, param::numBands> bands;
        TremorStage& tremor;
        SteppedFilter& highPass;
        SteppedFilter& lowPass;
        BandFilter& subsonic;
    };

    /** The values the drift follows, as the chain applies them now. */
    struct Inputs
    {
        std::array<float, param::numBands> bandGainDb;
        float tremorGain, highPassStep, lowPassStep;
    };

    void update (int numSamples, double sampleRate, const Inputs& in, bool rampTremorTargets, Stages& stages);

    /** New tremor targets are due at once (after a preparation or a reset). */
    void restartTremorClock() noexcept { tremorClock = 1.0e12; }

    /** How many 50 ms drift ticks of the chain's filters fall due as numSamples more
        samples are processed; the audio clock drives them, so they stop with the
        audio and can never run into a chain that is being destroyed. */
    int takeFilterDriftTicks (int numSamples, double sampleRate) noexcept;
    /** Where the index-th tick the last takeFilterDriftTicks counted falls: samples
        from the start of the samples it took. */
    int filterDriftTickAt (int index) const noexcept { return firstTickAt + index * (int) tickSamples; }

    /** The input transformer's four targets for a Tremor Gain and a jitter factor. */
    static void setTremorTargets (TremorStage& tremor, float tremorGain, float jitter, bool ramp);

    static constexpr double subsonicBaseHz = 4.92;
    static constexpr double subsonicQ = 0.707;

    Variation& variation() noexcept { return random; }

    using MillisecondClock = juce::uint32 (*)();
    void setClock (MillisecondClock c) noexcept { clock = c != nullptr ? c : &juce::Time::getMillisecondCounter; }

private:
    // The clocks' part of update, when one of them may be due.
    void updateClocks (int n, double sampleRate, const Inputs& in, bool rampTremorTargets, Stages& stages,
                       juce::uint32 now);
    // The draws updateClocks makes when none is due: the tremor's, two for each
    // resonance, the subsonic's.
    static constexpr int drawsAfterBands = 6;
    void jitterResonance (SteppedFilter& filter, float stepValue, juce::uint32& lastTime, juce::uint32 now);

    const bool applies;
    // The draws the block applies are scaled by this (1, or 0 where none applies):
    // a draw times 1 is itself, and 0 leaves each formula's resting value exactly,
    // so the block's path takes no branch on it.
    const double drawScale;
    // Each band's drift amount and the gain it was looked up for, which rarely moves.
    std::array<float, param::numBands> amountGainsDb {}, amountPercents {};
    bool amountsKnown = false;
    Variation random;
    MillisecondClock clock = &juce::Time::getMillisecondCounter;
    double tremorClock = 1.0e12;
    double filterDriftClock = 0.0;
    // The filter drift tick in samples, and the rate it was worked out for.
    double tickRate = 0.0, tickSamples = 0.0;
    int firstTickAt = 0;
    juce::uint32 hpJitterTime = 0, lpJitterTime = 0, subsonicJitterTime = 0;
};
} // namespace t618::dsp
