#pragma once

#include <juce_core/juce_core.h>

namespace t618::dsp
{
/** Random variation source owned by one object.

    Each drifting object draws from its own generator, so the audio thread and the
    message thread never share one. It is seeded from the process-wide generator
    when created; tests seed it for repeatable runs.
*/
class Variation
{
public:
    Variation() : rng (juce::Random::getSystemRandom().nextInt64()) {}

    void setSeed (juce::int64 seed) noexcept { rng.setSeed (seed); }

    /** u in [0, 0.01): a depth given in percent becomes the largest relative raise. */
    double u() noexcept { return (double) rng.nextInt (10000) / 10000.0 / 100.0; }

    double draw (double depthPercent) noexcept { return u() * depthPercent; }

private:
    juce::Random rng;
};
} // namespace t618::dsp
