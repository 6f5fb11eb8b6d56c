#include "dsp/BufferOps.h"

#include "dsp/SimdDispatch.h"

namespace t618::dsp
{
T618_VECTOR_CLONES
void scaleSamples (double* x, int n, double g) noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] *= g;
}
T618_VECTOR_CLONES
void copyScaled (double* dst, const double* src, int n, double g) noexcept
{
    for (int i = 0; i < n; ++i)
        dst[i] = src[i] * g;
}

T618_VECTOR_CLONES
void addScaledTwice (double* dst, const double* src, int n, double g1, double g2) noexcept
{
    for (int i = 0; i < n; ++i)
        dst[i] = dst[i] + src[i] * g1 * g2;
}

T618_VECTOR_CLONES
void blendTowards (double* out, const double* dry, int n, double v) noexcept
{
    for (int i = 0; i < n; ++i)
        out[i] = dry[i] + v * (out[i] - dry[i]);
}

void blendByRamp (juce::AudioBuffer<double>& buffer, const juce::AudioBuffer<double>& dry,
                  const LinearRamp& ramp) noexcept
{
    const int n = buffer.getNumSamples();
    // Sample i reads the ramp at blockStart + 1 + i: past its length, the end value.
    const bool held = ramp.blockStart + 1 >= ramp.length;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        double* out = buffer.getWritePointer (ch);
        const double* d = dry.getReadPointer (ch);
        if (held)
        {
            blendTowards (out, d, n, ramp.end);
            continue;
        }
        for (int i = 0; i < n; ++i)
            out[i] = d[i] + ramp.sampleValue (i) * (out[i] - d[i]);
    }
}
} // namespace t618::dsp
