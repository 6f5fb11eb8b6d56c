#pragma once

#include <juce_core/juce_core.h>

namespace t618::gui::AudioActivity
{
// Audio counts as recent for three blocks, and never for less than this.
inline constexpr juce::uint32 minimumWindowMs = 250;
inline constexpr juce::uint32 blocksInWindow = 3;

/** Whether an audio callback ran recently: all unsigned 32-bit milliseconds, so
    the counter's wrap-around is harmless. */
inline bool isRecent (juce::uint32 nowMs, juce::uint32 lastBlockMs, juce::uint32 blockDurationMs)
{
    const juce::uint32 elapsed = nowMs - lastBlockMs;
    return elapsed < juce::jmax (blocksInWindow * blockDurationMs, minimumWindowMs);
}
} // namespace t618::gui::AudioActivity
