#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace t618::core
{
/** When the last audio block started and how long it lasts, in milliseconds of
    juce::Time::getMillisecondCounter: the audio thread stamps it, the window reads
    it to tell whether audio still runs. Lock-free on both sides. */
class BlockStamp
{
public:
    /** The audio thread (tests stand in for audio with it). */
    void stamp (juce::uint32 startMs, juce::uint32 durationMs) noexcept;

    juce::uint32 getLastBlockStartMs() const noexcept { return lastStartMs.load(); }
    juce::uint32 getBlockDurationMs() const noexcept { return durationMs.load(); }

private:
    std::atomic<juce::uint32> lastStartMs { 0 }, durationMs { 0 };
};
} // namespace t618::core
