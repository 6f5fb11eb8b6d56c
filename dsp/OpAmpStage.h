#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/CountedGlide.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace t618::dsp
{
/** The op-amp drive of the output section: the signal raised by a drive that
    glides across the block, clipped softly above an asymmetric threshold, and
    brought back down; the largest overshoot of a block is kept in dB for the
    panel's op-amp light. The drive follows the voicing: none at or below 0, 24 dB
    at full voicing, reached over 50 ms.
*/
class OpAmpStage
{
public:
    static constexpr double positiveCeiling = 35.0;
    static constexpr double negativeCeiling = 52.37;
    static constexpr double knee = 0.04;
    static constexpr double scale = 17.361635049534016;
    static constexpr double positiveThreshold = 1.9353015948173511;
    static constexpr double negativeThreshold = 2.8957641291595619;

    /** The drive's glide for the rate, standing at the drive of a voicing (-100..100);
        the block's drive pair at 0 dB. */
    void prepare (double sampleRate, float voicing);

    /** The drive a voicing asks for, reached over 50 ms. */
    void setVoicing (float voicing);
    /** Moves the drive's glide n samples on (a block's worth), or ends it (the
        chain's reset block). */
    void advanceVoicing (int n) noexcept
    {
        blockSamples = n;
        glideSamples = std::min (n, driveRamp.stepsLeft());
        driveRamp.skip (n);
    }
    void settleVoicing() noexcept { driveRamp.setCurrentAndTargetValue (driveRamp.getTargetValue()); }
    const juce::SmoothedValue<double>& getDriveRamp() const noexcept { return driveRamp; }

    /** Drive in dB at the start and at the end of the current block. The drive
        glides from one to the other across the block; where its glide ended inside
        the block (and nothing else moved it), it glides up to that sample and holds
        from there, so a glide sounds the same whatever blocks the host cuts. */
    void setDrivePair (double previousDb, double currentDb, bool onlyTheGlideMoved = false) noexcept;
    const std::pair<double, double>& getDrivePair() const noexcept { return drivePair; }

    /** Processes the channels in place and raises peakDb to the block's overshoot. */
    void process (double* const* channels, int numChannels, int numSamples, std::atomic<float>& peakDb) const noexcept;

private:
    /** Clips the samples of one chunk that go beyond the knee (rare: most chunks are
        only tested); answers the largest overshoot so far. */
    static double clipChunk (double* x, const double* gains, int len, double over) noexcept;

    /** Clips a channel a drive that holds takes beyond the knee (rare), chunk by chunk. */
    static double clipHeld (double* x, double gain, int numSamples, double over) noexcept;
    /** process() for a drive that glides over the first `glide` samples of the block
        and holds after them; answers the largest overshoot. */
    double processGliding (double* const* channels, int numChannels, int numSamples, int glide, double step,
                           double over) const noexcept;
    static void raisePeak (double over, std::atomic<float>& peakDb) noexcept;

    static double driveForVoicing (float voicing) noexcept;

    std::pair<double, double> drivePair { 0.0, 0.0 };
    // The start gain, 10^(dB/20) of the pair's first value: a drive that holds
    // keeps it from block to block.
    double startGain = 1.0;
    CountedGlide driveRamp { 0.0 };
    // The block the glide last moved over, and how many of its samples it glided.
    int blockSamples = 0, glideSamples = 0;
    // Of the block the pair is for, the part over which the drive glides (1 the
    // whole block).
    double glidingShare = 1.0;
};
} // namespace t618::dsp
