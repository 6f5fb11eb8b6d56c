#pragma once

#include <juce_core/juce_core.h>

namespace t618test
{
/** The audio's last block as a stand-in of the instance reports it: stamped by the
    test, as the audio callbacks stamp it (juce::Time::getMillisecondCounter). */
struct StampedBlocks
{
    void stampBlock (juce::uint32 startMs, juce::uint32 durationMs) noexcept
    {
        lastBlockStartMs = startMs;
        blockDurationMs = durationMs;
    }

    juce::uint32 lastBlockStartMs = 0, blockDurationMs = 0;
};
} // namespace t618test
