#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/StereoLevels.h"

#include <array>
#include <atomic>

namespace t618::core
{
/** The twelve level readings of the input and output readouts, in dB.

    For each direction (input, output) and channel (left, right) there is a held RMS
    meter, a held peak meter and an RMS follower. A held meter jumps up at once,
    holds until its channel is released (the owner's hold timer), then falls
    linearly toward idleLevel; the follower jumps up and falls toward the latest
    block level.

    Threads: the audio thread measures blocks (updateInputMeters, updateOutputMeters,
    setAllIdle); everything else runs on the message thread. The ramps belong to the
    message thread alone. The audio thread never touches them: it leaves each block's
    level in per-meter atomics (the highest level since the last hand-over and the
    latest level), which the message thread folds into the ramps before every tick
    and every reading. So the audio thread never waits, locks or allocates, and the
    meters still fall while no audio flows.
*/
class LevelMeters
{
public:
    static constexpr float idleLevel = -60.0f;
    static constexpr float floorLevel = -100.0f;

    enum Direction
    {
        input = 0,
        output = 1,
        numDirections
    };

    enum Channel
    {
        left = 0,
        right = 1,
        numChannels
    };

    enum Kind
    {
        heldRms = 0,
        heldPeak = 1,
        follower = 2,
        numKinds
    };

    /** What a block level measures. */
    enum Measure
    {
        peak = 0,
        rms = 1
    };

    static constexpr int numMeters = numDirections * numChannels * numKinds;

    /** Hold timers a tick asks the owner to (re)start. */
    struct HoldRestarts
    {
        bool left = false, right = false;
    };

    LevelMeters();

    //==============================================================================
    // Audio thread

    /** Held RMS, held peak and follower of the input; the right channel only with a
        stereo input. */
    void updateInputMeters (const juce::AudioBuffer<double>& block, int numInputChannels) noexcept;

    /** The same for the output, measured on the processed block. */
    void updateOutputMeters (const juce::AudioBuffer<double>& block, int numInputChannels) noexcept;

    /** The held RMS, held peak and follower of both channels of a stereo input (or
        its output) from the block's levels, measured in one pass over the block
        (dsp::VectorLoops::measureStereo): the same hand-over as update*Meters with
        two input channels. The block is read only when a sample is NaN. */
    void updateStereoMeters (int direction, const dsp::StereoLevels& levels,
                             const juce::AudioBuffer<double>& block) noexcept;

    /** The same for a mono input (or its output): the left channel's meters from
        lane 0 of the levels, as update*Meters with one input channel. */
    void updateMonoMeters (int direction, const dsp::StereoLevels& levels,
                           const juce::AudioBuffer<double>& block) noexcept;

    /** A channel's RMS and peak magnitudes. */
    struct Magnitudes
    {
        double rms, peak;
    };

    /** What updateStereoMeters hands over for a channel of a block of one sample or
        more: blockMagnitude's values, bit for bit. */
    static Magnitudes stereoMagnitudes (const dsp::StereoLevels& levels, const juce::AudioBuffer<double>& block,
                                        int channel) noexcept;

    /** A block of no samples: every meter rests at idleLevel at once (flags untouched). */
    void setAllIdle() noexcept;

    /** A channel's level in dB (floor -100), as a held meter sees it: idleLevel for a
        channel the input does not have. */
    static float measureBlock (const juce::AudioBuffer<double>& block, int channel, int measure,
                               int numInputChannels) noexcept;

    /** The linear magnitude (peak or RMS) measureBlock takes the level of: 0 for a
        floor reading, idleMagnitude for a channel the input does not have. */
    static double blockMagnitude (const juce::AudioBuffer<double>& block, int channel, int measure,
                                  int numInputChannels) noexcept;

    /** A magnitude's level in dB (floor -100); rises with the magnitude. */
    static float levelOf (double magnitude) noexcept;

    /** The magnitude whose level is idleLevel. */
    static constexpr double idleMagnitude = 0.001;

    //==============================================================================
    // Message thread

    /** The rate the ramp lengths follow from the next tick on (prepareToPlay). */
    void requestReset (double sampleRate) noexcept;

    /** Ramp lengths from the current rate; every meter at idleLevel. Flags kept. */
    void reset();

    /** The 50 ms tick: every ramp advances by 100 ms worth of samples; answers the
        hold timers to (re)start for channels whose held meters rose. */
    HoldRestarts tick();

    /** A channel's hold ran out: its held meters may fall. */
    void releaseHold (Channel channel) noexcept;

    /** Folds the blocks measured since the last fold into the ramps and answers
        whether the meters are at rest: no ramp moves, and no hold or reset waits for
        a tick. At rest, ticks change nothing until a block that moves a meter comes
        (blocks of silence at the resting levels move none). */
    bool settle();

    /** Held meters: rms picks the held RMS, else the held peak. stereo: the input has
        two channels. Bad arguments answer idleLevel. */
    float getMeterLevel (bool linked, int direction, bool rms, int channel, bool stereo);

    /** The followers; bad arguments answer -100. */
    float getSlowMeterLevel (bool linked, int direction, int channel, bool stereo);

    double getSampleRate() const noexcept { return sampleRate.load(); }
    bool isReleased (Channel channel) const noexcept { return release[(size_t) channel].load() != 0; }

private:
    static constexpr int meterIndex (int direction, int channel, int kind) noexcept
    {
        return (direction * numChannels + channel) * numKinds + kind;
    }

    void measureChannel (const juce::AudioBuffer<double>& block, int direction, int channel,
                         int numInputChannels) noexcept;
    void handOver (int direction, int channel, double rmsMagnitude, double peakMagnitude,
                   bool inputHasChannel) noexcept;
    void updateStereoMetersRarely (int direction, const dsp::StereoLevels& levels,
                                   const juce::AudioBuffer<double>& block) noexcept;
    void handOverFinite (int direction, int channel, double rmsMagnitude, double peakMagnitude) noexcept;
    void absorbPendingLevels();
    bool isAtRest() const noexcept;
    void applyHeldLevel (juce::SmoothedValue<double>& ramp, Channel channel, float level);
    static void applyFollowerLevel (juce::SmoothedValue<double>& ramp, float level);
    double readRamp (int direction, int channel, int kind) const noexcept;

    // Hand-over from the audio thread, as linear magnitudes: the highest since the
    // last fold, and (followers) the latest. noLevel means no block since the last fold.
    static constexpr double noLevel = -1.0;
    std::array<std::atomic<double>, numMeters> pendingHighest, pendingLatest;
    std::atomic<juce::uint32> idleRequests { 0 };
    juce::uint32 idleRequestsSeen = 0;

    // Message thread only.
    std::array<juce::SmoothedValue<double>, numMeters> ramps;

    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<int> metersNeedReset { 0 };
    std::array<std::atomic<int>, numChannels> release;
    std::array<std::atomic<bool>, numChannels> holdRequest;

    static_assert (std::atomic<double>::is_always_lock_free, "meter hand-over must be lock-free");
};
} // namespace t618::core
