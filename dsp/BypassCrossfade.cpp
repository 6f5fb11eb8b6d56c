/*
 * Decides for each block whether the output is the processed signal, the delayed input or a mix of
 * both. The ramp is the shared state: 0 is fully processed, 1 fully dry. After prepare, choosePath
 * comes first in a block; a crossfade then needs captureDry before the chain overwrites the buffer
 * and blendDry after it, while a bypassed block goes through delayBypassed.
 */
#include "dsp/BypassCrossfade.h"

#include "dsp/BufferOps.h"

#include <cmath>

namespace t618::dsp
{
namespace
{
constexpr int maximumDelaySamples = 500;
constexpr double fadeSeconds = 0.02;
} // namespace

BypassCrossfade::BypassCrossfade() : delay (std::make_unique<DelayLine> (maximumDelaySamples))
{
}

void BypassCrossfade::prepare (const juce::dsp::ProcessSpec& spec, bool bypassed, int chainLatency)
{
    sizeScratch (dryBuffer, (int) spec.numChannels, (int) spec.maximumBlockSize);
    // At 48 kHz the fade is 960 samples; the lower bound of 1 keeps a very low rate from giving a
    // zero length.
    ramp.reset (std::max (1, (int) std::floor (fadeSeconds * spec.sampleRate)), bypassed ? 1.0 : 0.0);
    delay->prepare (spec, chainLatency);
}

BypassCrossfade::Path BypassCrossfade::choosePath (bool bypassOn, bool switchesAtOnce) noexcept
{
    if (switchesAtOnce)
    {
        // The ramp is left alone here; delayBypassed sets it to 1.
        if (bypassOn)
            return Path::bypassed;
        ramp.reset (ramp.length, 0.0);
        return Path::processed;
    }

    ramp.setTarget (bypassOn ? 1.0 : 0.0);
    if (ramp.isFinished())
        return ramp.end >= 1.0 ? Path::bypassed : Path::processed;
    return Path::crossfade;
}

void BypassCrossfade::captureDry (const juce::AudioBuffer<double>& buffer)
{
    copyInto (dryBuffer, buffer);
    delay->delayBlock (dryBuffer);
}

void BypassCrossfade::blendDry (juce::AudioBuffer<double>& buffer) noexcept
{
    const int n = buffer.getNumSamples();
    ramp.advance (n);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        double* out = buffer.getWritePointer (ch);
        const double* dry = dryBuffer.getReadPointer (ch);
        for (int i = 0; i < n; ++i)
        {
            const double v = ramp.sampleValue (i);
            // The end values are handled exactly: at 1 the dry sample is copied with no rounding,
            // at 0 the processed one is untouched.
            if (v >= 1.0)
                out[i] = dry[i];
            else if (v > 0.0)
                out[i] += v * (dry[i] - out[i]);
        }
    }
}

void BypassCrossfade::delayBypassed (juce::AudioBuffer<double>& buffer) noexcept
{
    ramp.reset (ramp.length, 1.0);
    delay->delayBlock (buffer);
}
} // namespace t618::dsp
