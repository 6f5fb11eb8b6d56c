#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <limits>

namespace t618::core
{
/** True when every sample of the buffer is finite (one pass, nothing written). */
template <typename T>
bool isBufferFinite (const juce::AudioBuffer<T>& buffer) noexcept
{
    double sum = 0.0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const T* d = buffer.getReadPointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            sum += (double) d[i] * 0.0;
    }
    return std::isfinite (sum);
}

/** Zeroes NaN and infinite samples; finite samples are kept, however large. */
template <typename T>
void sanitiseBuffer (juce::AudioBuffer<T>& buffer) noexcept
{
    if (isBufferFinite (buffer))
        return;
    constexpr T largest = std::numeric_limits<T>::max();
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        T* d = buffer.getWritePointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! (std::abs (d[i]) <= largest))
                d[i] = T (0);
    }
}
} // namespace t618::core
