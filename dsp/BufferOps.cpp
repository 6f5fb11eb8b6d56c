/*
 * Resizes one buffer to match another, leaving its contents unspecified, and mixes a processed
 * buffer with its dry copy along a ramp.
 */
#include "dsp/BufferOps.h"

namespace t618::dsp
{
void sizeLike (juce::AudioBuffer<double>& dst, const juce::AudioBuffer<double>& src)
{
    dst.setSize (src.getNumChannels(), src.getNumSamples(), false, false, true);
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
        // With length 960 and blockStart 959, the first sample already reads position 960, so one
        // constant serves the block and the vector loop can run.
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
