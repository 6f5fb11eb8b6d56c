#pragma once

#include <juce_core/juce_core.h>

namespace t618::dsp
{
/** Random variation source owned by one object.

    Each drifting object draws from its own generator, so the audio thread and the
    message thread never share one. It is seeded from the process-wide generator
    when created; tests seed it for repeatable runs.

    The generator is juce::Random's, step for step (a 48-bit linear congruence and
    its nextInt (limit)), written out here so a chain's many draws a block stay
    inline instead of a call each.
*/
class Variation
{
public:
    Variation() : seed (juce::Random::getSystemRandom().nextInt64()) {}

    void setSeed (juce::int64 newSeed) noexcept { seed = newSeed; }

    /** u in [0, 0.01): a depth given in percent becomes the largest relative raise. */
    double u() noexcept { return (double) nextBelow (10000) / 10000.0 / 100.0; }

    double draw (double depthPercent) noexcept { return u() * depthPercent; }

    /** Moves on past draws draws that nobody reads, in one step: the generator's
        step taken draws times over, folded into one multiplier and increment. */
    template <int draws>
    void skip() noexcept
    {
        static_assert (draws > 0);
        constexpr auto jump = jumpOf (draws);
        seed = (juce::int64) ((((juce::uint64) seed) * jump.multiplier + jump.increment) & mask);
    }

private:
    static constexpr juce::uint64 multiplier = 0x5deece66dULL, increment = 11, mask = 0xffffffffffffULL;

    struct Jump
    {
        juce::uint64 multiplier, increment;
    };
    static constexpr Jump jumpOf (int draws) noexcept
    {
        Jump j { 1, 0 };
        for (int i = 0; i < draws; ++i)
            j = { (j.multiplier * multiplier) & mask, (j.increment * multiplier + increment) & mask };
        return j;
    }

    juce::int64 seed;

    int nextInt() noexcept
    {
        seed = (juce::int64) ((((juce::uint64) seed) * multiplier + increment) & mask);
        return (int) (seed >> 16);
    }

    int nextBelow (int limit) noexcept { return (int) ((((unsigned int) nextInt()) * (juce::uint64) limit) >> 32); }
};
} // namespace t618::dsp
