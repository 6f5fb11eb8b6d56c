#pragma once

#include <juce_dsp/juce_dsp.h>

namespace t618::dsp
{
/** The saturation that follows the band gains: the bands' drive amounts, summed and
    doubled, set how much of a soft asymmetric curve is blended into the signal.
    Runs at the oversampled rate when the chain oversamples. */
struct BandDrive
{
    /** amountSum: the four bands' drive amounts added up. */
    static void process (juce::dsp::AudioBlock<double> block, double amountSum) noexcept;
};
} // namespace t618::dsp
