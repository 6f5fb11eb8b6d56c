#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/LinearRamp.h"
#include "dsp/PageTouch.h"
#include "dsp/VectorLoops.h"

namespace t618::dsp
{
/** A view of n samples of the buffer's own channels from a start sample (no copy,
    no allocation). */
inline juce::AudioBuffer<double> viewOf (juce::AudioBuffer<double>& b, int start, int n)
{
    return juce::AudioBuffer<double> (b.getArrayOfWritePointers(), b.getNumChannels(), start, n);
}

/** Gives dst the size of src, keeping its allocation when it is large enough
    (copyInto's blocks almost always find the size already right). */
void sizeLike (juce::AudioBuffer<double>& dst, const juce::AudioBuffer<double>& src);

/** Copies src into dst, keeping dst's allocation when it is large enough: prepared
    sizes never allocate. */
inline void copyInto (juce::AudioBuffer<double>& dst, const juce::AudioBuffer<double>& src)
{
    if (dst.getNumChannels() != src.getNumChannels() || dst.getNumSamples() != src.getNumSamples())
        sizeLike (dst, src);
    for (int ch = 0; ch < src.getNumChannels(); ++ch)
        dst.copyFrom (ch, 0, src, ch, 0, src.getNumSamples());
}

/** x[i] *= g over n samples: the framework's multiply, in the build the CPU runs best. */
inline void scaleSamples (double* x, int n, double g) noexcept
{
    VectorLoops::chosen().scaleSamples (x, n, g);
}

/** dst[i] = src[i] g: a copy and scaleSamples in one pass, rounded alike. */
inline void copyScaled (double* dst, const double* src, int n, double g) noexcept
{
    VectorLoops::chosen().copyScaled (dst, src, n, g);
}

/** dst[i] += (src[i] g1) g2: two scaleSamples and an add in one pass, rounded alike. */
inline void addScaledTwice (double* dst, const double* src, int n, double g1, double g2) noexcept
{
    VectorLoops::chosen().addScaledTwice (dst, src, n, g1, g2);
}

/** scaleSamples on each of the channels. */
inline void scaleChannels (double* const* channels, int numChannels, int n, double g) noexcept
{
    for (int c = 0; c < numChannels; ++c)
        scaleSamples (channels[c], n, g);
}

/** out[i] = dry[i] + v (out[i] - dry[i]) over n samples. */
inline void blendTowards (double* out, const double* dry, int n, double v) noexcept
{
    VectorLoops::chosen().blendTowards (out, dry, n, v);
}

/** Each channel of the buffer blended with its dry copy by a crossfade ramp's
    values for the block's samples: dry + v (processed - dry). */
void blendByRamp (juce::AudioBuffer<double>& buffer, const juce::AudioBuffer<double>& dry,
                  const LinearRamp& ramp) noexcept;

/** Sizes a scratch buffer and clears it, unless its size already matches (its
    pages made present first: see touchPages). Not cleared by the allocator: that
    would write each new page before it is made present, a page fault each, and
    the clear after it would write them all again. */
inline void sizeScratch (juce::AudioBuffer<double>& b, int channels, int samples)
{
    if (b.getNumChannels() != channels || b.getNumSamples() != samples)
    {
        b.setSize (channels, samples, false, false, false);
        touchChannels (b);
        b.clear();
    }
}
} // namespace t618::dsp
