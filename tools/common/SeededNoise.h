#pragma once

// The seeded white noise the cost tools feed: the same samples in every run and
// every tool, so their figures can be set side by side.

#include <juce_core/juce_core.h>

#include <vector>

namespace t618tools
{
/** Two channels of seeded noise at a quarter of full scale, `frames` samples each,
    read from a position on (cycled by the caller). */
struct SeededNoise
{
    std::vector<float> channels[2];
    int frames;

    explicit SeededNoise (int numFrames) : frames (numFrames)
    {
        juce::Random r (618);
        for (auto& c : channels)
        {
            c.resize ((size_t) frames);
            for (auto& v : c)
                v = 0.25f * (r.nextFloat() * 2.0f - 1.0f);
        }
    }

    /** The samples from position on, wrapping at the end (keep blocks whole within
        `frames`). */
    const float* at (long long position, int channel) const
    {
        return channels[channel].data() + (size_t) (position % frames);
    }
};
} // namespace t618tools
