#pragma once

#include <juce_dsp/juce_dsp.h>

#include "dsp/CountedGlide.h"
#include "dsp/HalfBandOversampler.h"
#include "dsp/LinearRamp.h"
#include "dsp/RateContext.h"
#include "dsp/Saturation.h"
#include "dsp/SaturatorStages.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace t618::dsp
{
class OpAmpStage;

/** The Hammer's output saturators: the signal raised by the voicing level, through
    the output saturation unit and the two fixed saturator stages, and lowered again
    by the same gain; crossfaded in and out with the Hammer switch. At the base rate
    it runs on the chain's buffer; oversampled it runs, with the op-amp stage, inside
    the output section's oversampler. The level follows the voicing (6 dB above it,
    within +-36 dB) over 2 s, and the output unit's drive follows that level.
*/
class OutputSection
{
public:
    explicit OutputSection (RateContext& rateContext);

    /** Saturators and filters for the rate and block size; the level's glide stands at the level of
        a voicing (-100..100), and the block's gain pair at 0 dB. */
    void prepare (const juce::dsp::ProcessSpec& spec, float voicing = 0.0f);
    /** Saturators at their drives with their trackers at rest, anti-alias filters cleared. */
    void reset() noexcept;

    /** The level and the output unit's drive for a voicing; the level glides. */
    void setVoicing (float voicing);
    /** Moves the level's glide n samples on (a block's worth), or ends it (the
        chain's reset block). */
    void advanceVoicing (int n) noexcept
    {
        blockSamples = n;
        glideSamples = std::min (n, levelRamp.stepsLeft());
        levelRamp.skip (n);
    }
    void settleVoicing() noexcept { levelRamp.setCurrentAndTargetValue (levelRamp.getTargetValue()); }
    const juce::SmoothedValue<double>& getLevelRamp() const noexcept { return levelRamp; }

    /** The level raise in dB at the start and at the end of the current block. The
        raise glides from one to the other across the block; where its glide ended
        inside the block (and nothing else moved it), it glides up to that sample and
        holds from there, so a glide sounds the same whatever blocks the host cuts. */
    void setGainPair (double previousDb, double currentDb, bool onlyTheGlideMoved = false) noexcept
    {
        gainPair = { previousDb, currentDb };
        const bool glideEndedInside = glideSamples > 0 && glideSamples < blockSamples;
        glidingShare = onlyTheGlideMoved && glideEndedInside ? (double) glideSamples / (double) blockSamples : 1.0;
    }
    const std::pair<double, double>& getGainPair() const noexcept { return gainPair; }

    /** The output saturation unit's drive, set by the voicing. */
    void setSaturatorDrive (float drive) { outputSaturator->setDrive (drive); }
    const SaturationUnit& getOutputSaturator() const noexcept { return *outputSaturator; }

    /** Raises (invert false) or lowers (invert true) n samples by the gain pair; the
        gain moves over rampLength samples (at least n), the block's length at the
        rate the call runs at (or over the part of it where the glide ended inside). */
    void applyGainRamp (double* const* channels, int numChannels, int n, bool invert, int rampLength) const noexcept;

    /** The saturators on the first n samples at the base rate, blended by the Hammer
        ramp; measureAntiAlias runs the anti-alias filters the measurement chain uses
        in place of oversampling. */
    void processBaseRate (juce::AudioBuffer<double>& buffer, int n, const LinearRamp& hammerRamp,
                          bool measureAntiAlias);

    /** The op-amp and, when the Hammer runs, the saturators inside the oversampler. */
    void processOversampled (HalfBandOversampler& oversampler, juce::AudioBuffer<double>& buffer, bool hammerOn,
                             const LinearRamp& hammerRamp, const OpAmpStage& opAmp, std::atomic<float>& opAmpPeakDb);

private:
    static double levelForVoicing (float voicing) noexcept;
    void runSaturators (double* const* channels, int numChannels, juce::dsp::AudioBlock<double> head, int n,
                        int rampLength);

    SaturatorPair saturatorPair;
    SaturatorQuad saturatorQuad;
    std::unique_ptr<SaturationUnit> outputSaturator;
    juce::dsp::StateVariableTPTFilter<double> antiAlias[2];
    juce::AudioBuffer<double> dryBuffer;
    std::pair<double, double> gainPair { 0.0, 0.0 };
    CountedGlide levelRamp { 0.0 };
    // The block the glide last moved over, and how many of its samples it glided.
    int blockSamples = 0, glideSamples = 0;
    // Of the block the pair is for, the part over which the raise glides (1 the
    // whole block).
    double glidingShare = 1.0;
    double sampleRate = 44100.0;
};
} // namespace t618::dsp
