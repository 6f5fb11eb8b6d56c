#include "dsp/BandDrive.h"

#include "dsp/FastMath.h"

namespace t618::dsp
{
void BandDrive::process (juce::dsp::AudioBlock<double> block, double amountSum) noexcept
{
    const double a = amountSum * 2.0;
    const double b = a / (1.0 + a);
    if (! (b > 0.0))
        return;

    const size_t n = block.getNumSamples();
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        double* d = block.getChannelPointer (ch);
        for (size_t i = 0; i < n; ++i)
        {
            const double x = d[i];
            d[i] = x + b * (fast::tanh (1.1 * (0.2 * x * x + x)) / 1.1 - x);
        }
    }
}
} // namespace t618::dsp
