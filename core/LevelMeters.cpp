#include "core/LevelMeters.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <xsimd/xsimd.hpp>

namespace t618::core
{
namespace
{
// Ramp length of each kind, in seconds. The follower's length is a float, so its
// step count is floor (rate x 0.4000000059604645).
double rampSeconds (int kind) noexcept
{
    switch (kind)
    {
        case LevelMeters::heldRms: return 2.0;
        case LevelMeters::heldPeak: return 4.0;
        default: return (double) 0.4f;
    }
}

// Raises a hand-over slot to level. The audio thread is the only producer; the
// message thread only swaps the slot back to empty, so the loop ends at once
// unless that swap lands in between.
void raiseTo (std::atomic<double>& slot, double level) noexcept
{
    auto current = slot.load (std::memory_order_relaxed);
    while (current < level && ! slot.compare_exchange_weak (current, level, std::memory_order_release))
    {
    }
}

// The same, its usual outcome (the slot already as high) decided inline: a slot
// rises once after each fold of the message thread, and then rarely.
inline void raiseIfHigher (std::atomic<double>& slot, double level) noexcept
{
    if (slot.load (std::memory_order_relaxed) < level) [[unlikely]]
        raiseTo (slot, level);
}

using Magnitudes = LevelMeters::Magnitudes;

Magnitudes readMagnitudes (double rmsMagnitude, double peakMagnitude) noexcept
{
    // NaN reads as silence.
    return { rmsMagnitude > 0.0 ? rmsMagnitude : 0.0, peakMagnitude > 0.0 ? peakMagnitude : 0.0 };
}

double peakOf (const juce::AudioBuffer<double>& block, int channel) noexcept
{
    const auto range = block.findMinMax (channel, 0, block.getNumSamples());
    return std::max (std::abs (range.getStart()), std::abs (range.getEnd()));
}

Magnitudes channelMagnitudes (const juce::AudioBuffer<double>& block, int channel, int numInputChannels) noexcept
{
    if (channel >= numInputChannels)
        return { LevelMeters::idleMagnitude, LevelMeters::idleMagnitude };
    const int n = block.getNumSamples();
    if (channel < 0 || channel >= block.getNumChannels() || block.hasBeenCleared() || n <= 0)
        return { 0.0, 0.0 };

    return readMagnitudes (block.getRMSLevel (channel, 0, n), peakOf (block, channel));
}
} // namespace

LevelMeters::LevelMeters()
{
    for (auto& slot : pendingHighest)
        slot.store (noLevel);
    for (auto& slot : pendingLatest)
        slot.store (0.0);
    for (auto& r : release)
        r.store (0);
    for (auto& h : holdRequest)
        h.store (false);
    reset();
}

//==============================================================================
double LevelMeters::blockMagnitude (const juce::AudioBuffer<double>& block, int channel, int measure,
                                    int numInputChannels) noexcept
{
    const auto m = channelMagnitudes (block, channel, numInputChannels);
    if (measure == peak)
        return m.peak;
    if (measure == rms)
        return m.rms;
    return channel >= numInputChannels ? idleMagnitude : 0.0;
}

float LevelMeters::levelOf (double magnitude) noexcept
{
    if (! (magnitude > 0.0))
        return floorLevel;
    return (float) juce::jmax (20.0 * std::log10 (magnitude), (double) floorLevel);
}

float LevelMeters::measureBlock (const juce::AudioBuffer<double>& block, int channel, int measure,
                                 int numInputChannels) noexcept
{
    return levelOf (blockMagnitude (block, channel, measure, numInputChannels));
}

void LevelMeters::measureChannel (const juce::AudioBuffer<double>& block, int direction, int channel,
                                  int numInputChannels) noexcept
{
    const auto m = channelMagnitudes (block, channel, numInputChannels);
    handOver (direction, channel, m.rms, m.peak, channel < numInputChannels);
}

inline void LevelMeters::handOverFinite (int direction, int channel, double rmsMagnitude, double peakMagnitude) noexcept
{
    // handOver's order, for finite magnitudes of a channel the input has.
    auto* slots = &pendingHighest[(size_t) meterIndex (direction, channel, heldRms)];
    raiseIfHigher (slots[heldRms], rmsMagnitude);
    raiseIfHigher (slots[heldPeak], peakMagnitude);
    pendingLatest[(size_t) meterIndex (direction, channel, follower)].store (rmsMagnitude, std::memory_order_release);
    raiseIfHigher (slots[follower], rmsMagnitude);
}

void LevelMeters::updateStereoMeters (int direction, const dsp::StereoLevels& levels,
                                      const juce::AudioBuffer<double>& block) noexcept
{
    // Both channels' RMS in one division and root, which round as the plain ones do.
    using Pair = xsimd::batch<double, xsimd::sse2>;
    const Pair sums = Pair::load_unaligned (levels.sumSquares), peaks = Pair::load_unaligned (levels.peak);
    const Pair rmsPair = xsimd::sqrt (sums / Pair ((double) block.getNumSamples()));

    // Sums and peaks are +0 or more without a NaN, and then hand over as
    // stereoMagnitudes gives them; a NaN or an infinity takes the general way.
    const Pair largest (std::numeric_limits<double>::max());
    if (! xsimd::all ((rmsPair <= largest) & (peaks <= largest))) [[unlikely]]
    {
        updateStereoMetersRarely (direction, levels, block);
        return;
    }
    handOverFinite (direction, left, rmsPair.get (0), levels.peak[left]);
    handOverFinite (direction, right, rmsPair.get (1), levels.peak[right]);
}

void LevelMeters::updateMonoMeters (int direction, const dsp::StereoLevels& levels,
                                    const juce::AudioBuffer<double>& block) noexcept
{
    const double rmsMagnitude = std::sqrt (levels.sumSquares[left] / block.getNumSamples());
    constexpr double largest = std::numeric_limits<double>::max();
    if (rmsMagnitude <= largest && levels.peak[left] <= largest) [[likely]]
    {
        handOverFinite (direction, left, rmsMagnitude, levels.peak[left]);
        return;
    }
    const auto m = stereoMagnitudes (levels, block, left);
    handOver (direction, left, m.rms, m.peak, true);
}

void LevelMeters::updateStereoMetersRarely (int direction, const dsp::StereoLevels& levels,
                                            const juce::AudioBuffer<double>& block) noexcept
{
    for (int channel = left; channel < numChannels; ++channel)
    {
        const auto m = stereoMagnitudes (levels, block, channel);
        handOver (direction, channel, m.rms, m.peak, true);
    }
}

LevelMeters::Magnitudes LevelMeters::stereoMagnitudes (const dsp::StereoLevels& levels,
                                                       const juce::AudioBuffer<double>& block, int channel) noexcept
{
    // The sum is the one getRMSLevel makes; the peak is the framework's only while
    // no sample is NaN (its min and max then pick by position).
    const double sum = levels.sumSquares[channel];
    const double peakMagnitude = std::isnan (sum) ? peakOf (block, channel) : levels.peak[channel];
    return readMagnitudes (std::sqrt (sum / block.getNumSamples()), peakMagnitude);
}

void LevelMeters::handOver (int direction, int channel, double rmsMagnitude, double peakMagnitude,
                            bool inputHasChannel) noexcept
{
    // Magnitudes go over as they are: the level is a rising function of them, so the
    // highest magnitude gives the highest level, and the message thread takes the
    // logarithm once per reading instead of the audio thread once per block.
    const double followerMagnitude = inputHasChannel ? rmsMagnitude : 0.0;

    // A non-finite level (only a broken chain output could give one) is dropped.
    if (std::isfinite (rmsMagnitude))
        raiseTo (pendingHighest[(size_t) meterIndex (direction, channel, heldRms)], rmsMagnitude);
    if (std::isfinite (peakMagnitude))
        raiseTo (pendingHighest[(size_t) meterIndex (direction, channel, heldPeak)], peakMagnitude);
    if (std::isfinite (followerMagnitude))
    {
        const auto i = (size_t) meterIndex (direction, channel, follower);
        pendingLatest[i].store (followerMagnitude, std::memory_order_release);
        raiseTo (pendingHighest[i], followerMagnitude);
    }
}

void LevelMeters::updateInputMeters (const juce::AudioBuffer<double>& block, int numInputChannels) noexcept
{
    measureChannel (block, input, left, numInputChannels);
    if (numInputChannels > 1)
        measureChannel (block, input, right, numInputChannels);
}

void LevelMeters::updateOutputMeters (const juce::AudioBuffer<double>& block, int numInputChannels) noexcept
{
    measureChannel (block, output, left, numInputChannels);
    if (numInputChannels > 1)
        measureChannel (block, output, right, numInputChannels);
}

void LevelMeters::setAllIdle() noexcept
{
    for (auto& slot : pendingHighest)
        slot.store (noLevel, std::memory_order_relaxed);
    idleRequests.fetch_add (1, std::memory_order_release);
}

//==============================================================================
void LevelMeters::applyHeldLevel (juce::SmoothedValue<double>& ramp, Channel channel, float level)
{
    if (ramp.getCurrentValue() < (double) level)
    {
        ramp.setCurrentAndTargetValue ((double) level);
        release[(size_t) channel].store (0);
        holdRequest[(size_t) channel].store (true);
    }
    else if (release[(size_t) channel].load() != 0)
    {
        ramp.setTargetValue ((double) idleLevel); // a fall under way goes on unchanged
    }
}

void LevelMeters::applyFollowerLevel (juce::SmoothedValue<double>& ramp, float level)
{
    if (ramp.getCurrentValue() > (double) level)
        ramp.setTargetValue ((double) level);
    else
        ramp.setCurrentAndTargetValue ((double) level);
}

// Folds the blocks measured since the last call into the ramps. Between two folds
// the ramps do not move, so one update with the highest level stands for the
// blocks' updates one by one; a follower then takes the latest level as its target.
// Meters are folded in the audio thread's order, so a rise of one held meter keeps
// the other held meters of its channel holding.
void LevelMeters::absorbPendingLevels()
{
    const auto requests = idleRequests.load (std::memory_order_acquire);
    if (requests != idleRequestsSeen)
    {
        idleRequestsSeen = requests;
        for (auto& ramp : ramps)
            ramp.setCurrentAndTargetValue ((double) idleLevel);
    }

    for (int direction = 0; direction < numDirections; ++direction)
        for (int channel = 0; channel < numChannels; ++channel)
            for (int kind = 0; kind < numKinds; ++kind)
            {
                const auto i = (size_t) meterIndex (direction, channel, kind);
                const double highestMagnitude = pendingHighest[i].exchange (noLevel, std::memory_order_acquire);
                if (highestMagnitude == noLevel)
                    continue;
                const float highest = levelOf (highestMagnitude);
                if (kind == follower)
                {
                    applyFollowerLevel (ramps[i], highest);
                    applyFollowerLevel (ramps[i], levelOf (pendingLatest[i].load (std::memory_order_acquire)));
                }
                else
                {
                    applyHeldLevel (ramps[i], (Channel) channel, highest);
                }
            }
}

void LevelMeters::requestReset (double newSampleRate) noexcept
{
    sampleRate.store (newSampleRate);
    metersNeedReset.store (1);
}

void LevelMeters::reset()
{
    const double rate = sampleRate.load();
    for (int i = 0; i < numMeters; ++i)
    {
        ramps[(size_t) i].reset (rate, rampSeconds (i % numKinds));
        ramps[(size_t) i].setCurrentAndTargetValue ((double) idleLevel);
    }
}

LevelMeters::HoldRestarts LevelMeters::tick()
{
    absorbPendingLevels();
    if (metersNeedReset.exchange (0) != 0)
        reset();

    // 100 ms worth of samples every 50 ms tick.
    const int steps = (int) ((float) sampleRate.load() * 0.1f);
    for (auto& ramp : ramps)
        ramp.skip (steps);

    HoldRestarts restarts;
    restarts.left = holdRequest[left].exchange (false);
    restarts.right = holdRequest[right].exchange (false);
    return restarts;
}

void LevelMeters::releaseHold (Channel channel) noexcept
{
    release[(size_t) channel].store (1);
}

bool LevelMeters::settle()
{
    absorbPendingLevels();
    return isAtRest();
}

bool LevelMeters::isAtRest() const noexcept
{
    if (metersNeedReset.load() != 0 || holdRequest[left].load() || holdRequest[right].load())
        return false;
    for (const auto& ramp : ramps)
        if (ramp.isSmoothing())
            return false;
    return true;
}

//==============================================================================
double LevelMeters::readRamp (int direction, int channel, int kind) const noexcept
{
    return ramps[(size_t) meterIndex (direction, channel, kind)].getCurrentValue();
}

float LevelMeters::getMeterLevel (bool linked, int direction, bool rmsMeter, int channel, bool stereo)
{
    if (direction != input && direction != output)
        return idleLevel;
    absorbPendingLevels();

    const int kind = rmsMeter ? heldRms : heldPeak;
    if (linked && stereo)
        return (float) ((readRamp (direction, left, kind) + readRamp (direction, right, kind)) / 2.0);
    if (linked || channel == left || (channel == right && ! stereo))
        return (float) readRamp (direction, left, kind);
    if (channel == right)
        return (float) readRamp (direction, right, kind);
    return idleLevel;
}

float LevelMeters::getSlowMeterLevel (bool linked, int direction, int channel, bool stereo)
{
    if (direction != input && direction != output)
        return floorLevel;
    absorbPendingLevels();

    if (linked && stereo)
        return (float) ((readRamp (direction, left, follower) + readRamp (direction, right, follower)) / 2.0);
    if (linked || channel == left)
        return (float) readRamp (direction, left, follower);
    if (channel == right && stereo)
        return (float) readRamp (direction, right, follower);
    return floorLevel;
}
} // namespace t618::core
