#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/StereoLevels.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace t618::core
{
namespace detail
{
/** The sample's exponent bits, all set for NaN and infinity alike. */
template <typename T>
struct ExponentBits;
template <>
struct ExponentBits<float>
{
    using Word = std::uint32_t;
    static constexpr Word mask = 0x7f800000u;
};
template <>
struct ExponentBits<double>
{
    using Word = std::uint64_t;
    static constexpr Word mask = 0x7ff0000000000000ull;
};
} // namespace detail

/** True when every sample of the buffer is finite (one pass, nothing written). The
    test reads the exponent bits, so it vectorises and never raises a flag. */
template <typename T>
bool isBufferFinite (const juce::AudioBuffer<T>& buffer) noexcept
{
    using Bits = detail::ExponentBits<T>;
    typename Bits::Word nonFinite = 0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const T* d = buffer.getReadPointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            typename Bits::Word w;
            std::memcpy (&w, d + i, sizeof (w));
            nonFinite |= (w & Bits::mask) == Bits::mask ? 1u : 0u;
        }
    }
    return nonFinite == 0;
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

/** Whether a stereo block with these levels becomes finite floats, as isBufferFinite
    would find them: rounding keeps order, so a channel rounds to finite floats when
    its largest magnitude does, and a NaN shows in its sum. */
inline bool leavesFiniteFloats (const dsp::StereoLevels& levels) noexcept
{
    for (int c = 0; c < 2; ++c)
        if (std::isnan (levels.sumSquares[c]) || ! std::isfinite ((float) levels.peak[c]))
            return false;
    return true;
}
} // namespace t618::core
