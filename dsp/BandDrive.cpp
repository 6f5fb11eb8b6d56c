#include "dsp/BandDrive.h"

#include "dsp/FastMath.h"
#include "dsp/SimdDispatch.h"

namespace t618::dsp
{
namespace
{
/** x + b (tanh (1.1 (0.2 x^2 + x)) / 1.1 - x) over one channel; no memory, so it vectorises. */
T618_VECTOR_CLONES
void driveChannel (double* d, size_t n, double b) noexcept
{
    for (size_t i = 0; i < n; ++i)
    {
        const double x = d[i];
        d[i] = x + b * (fast::tanh (1.1 * (0.2 * x * x + x)) / 1.1 - x);
    }
}
} // namespace

void BandDrive::process (juce::dsp::AudioBlock<double> block, double amountSum) noexcept
{
    const double a = amountSum * 2.0;
    const double b = a / (1.0 + a);
    if (! (b > 0.0))
        return;

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        driveChannel (block.getChannelPointer (ch), block.getNumSamples(), b);
}
} // namespace t618::dsp
