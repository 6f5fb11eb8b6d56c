/*
 * Turns the drive sum into one blend factor, applied to each channel in place.
 */
#include "dsp/BandDrive.h"

#include "dsp/VectorLoops.h"

namespace t618::dsp
{
void BandDrive::process (juce::dsp::AudioBlock<double> block, double amountSum) noexcept
{
    const double a = amountSum * 2.0;
    const double b = a / (1.0 + a);
    // Written negated so a NaN b also leaves the block untouched.
    if (! (b > 0.0))
        return;

    const auto& loops = VectorLoops::chosen();
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        loops.driveChannel (block.getChannelPointer (ch), (int) block.getNumSamples(), b);
}
} // namespace t618::dsp
