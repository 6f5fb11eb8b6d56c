#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/SvfRows.h"

namespace t618::dsp
{
/** The stepped high-pass (resonant on its lower steps) and low-pass filters: a
    state-variable filter tuned from the step tables.

    Every cutoff is held inside (0, 0.49 x sample rate) before it reaches the
    filter, so the top steps stay below Nyquist at low sample rates, and every
    table read goes through the bounds-checked step lookup.
*/
class SteppedFilter
{
public:
    enum class Kind
    {
        highPass,
        lowPass
    };

    explicit SteppedFilter (Kind kind);

    /** Prepares and clears the filter, then re-applies the present tuning for the new rate. */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Clears the filter memories. */
    void reset() noexcept;

    /** Tunes to a step: the table cutoff and the table resonance times resonanceFactor
        (1 + the drawn drift share, or exactly 1 at rest). */
    void setStep (float stepValue, double resonanceFactor = 1.0) noexcept;

    /** Tunes to an explicit cutoff and resonance; the cutoff is limited first. */
    void setTuning (double cutoffHz, double resonance) noexcept;

    /** Every channel through the filter in place, then the denormal flush. */
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    double getRequestedCutoff() const noexcept { return requestedCutoff; }
    double getCutoff() const noexcept { return cutoff; }
    double getResonance() const noexcept { return resonance; }
    double getSampleRate() const noexcept { return sampleRate; }

    /** The index a step value selects (truncated, non-finite gives the off step, clamped). */
    int stepIndexFor (float stepValue) const noexcept;
    /** True for the step that switches the filter off (0 for the high-pass, the last for the low-pass).
        Two compares, inline: the chain asks it every block. */
    bool isOffStep (float stepValue) const noexcept { return ! (stepValue >= onStepsLow && stepValue <= onStepsHigh); }

    double stepCutoff (float stepValue) const noexcept;
    double stepResonance (float stepValue) const noexcept;
    /** Largest resonance raise in percent for the step. */
    double stepResonanceDrift (float stepValue) const noexcept;

    /** A cutoff the filter can take at this rate: at most 0.49 x rate and at least 1 Hz. */
    static double limitCutoff (double hz, double sampleRate) noexcept;

    static constexpr double maxCutoffRatio = 0.49;
    static constexpr double minCutoffHz = 1.0;

private:
    const Kind kind;
    double sampleRate = 44100.0;
    double requestedCutoff = 1000.0, cutoff = 1000.0;
    double resonance = 1.0 / juce::MathConstants<double>::sqrt2;
    int numChannels = 0;
    // The step values that select a step other than the off one (see the constructor).
    float onStepsLow = 1.0f, onStepsHigh = 0.0f;

    // The framework's topology-preserving state-variable filter (its g, R2 and h,
    // its memories s1 and s2 per channel), each step written out as rows (SvfRows).
    SvfRows rows {};
    SvfRow output {};
    std::vector<double> s1 { 0.0, 0.0 }, s2 { 0.0, 0.0 };

    void updateSteps() noexcept;

    const juce::Array<float>& freqTable() const noexcept;
    const juce::Array<float>& resonanceTable() const noexcept;
    const juce::Array<float>& driftTable() const noexcept;
    int offIndex() const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SteppedFilter)
};
} // namespace t618::dsp
