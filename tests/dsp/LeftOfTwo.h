#pragma once

// What the one-channel tests run: a unit prepared for one channel beside one
// prepared for two, changed alike, with the same samples on the second's left.

#include <gtest/gtest.h>

#include "common/DoubleBits.h"

#include <juce_dsp/juce_dsp.h>

namespace t618test
{
template <typename Unit>
struct LeftOfTwo
{
    Unit& mono;
    Unit& stereo;

    LeftOfTwo (Unit& one, Unit& two, double rate) : mono (one), stereo (two)
    {
        mono.prepare (juce::dsp::ProcessSpec { rate, 512, 1 });
        stereo.prepare (juce::dsp::ProcessSpec { rate, 512, 2 });
    }

    template <typename Change>
    void both (Change&& change)
    {
        change (mono);
        change (stereo);
    }

    /** n samples of noise through both, the left's on the one channel too; fails at
        the first where the one channel is not the left of the two bit for bit
        (`position` numbers the samples in the message). */
    void run (int n, juce::Random& noise, int position)
    {
        juce::AudioBuffer<double> one (1, n), two (2, n);
        for (int i = 0; i < n; ++i)
        {
            const double x = noise.nextDouble() - 0.5;
            one.setSample (0, i, x);
            two.setSample (0, i, x);
            two.setSample (1, i, noise.nextDouble() - 0.5);
        }
        mono.process (one);
        stereo.process (two);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (bitsOf (one.getSample (0, i)), bitsOf (two.getSample (0, i))) << "sample " << position + i;
    }
};
} // namespace t618test
