// A band's tail dies away: once its input falls silent, its output falls to exact
// silence within a few hundred milliseconds and stays there, while the drift moves
// its gains every block and its frequency moves. Near the bottom of the range a
// section's two memories nearly cancel; clearing one of them alone once it is tiny
// left the other ringing up, out of silence, by 20 to 55 dB.

#include <gtest/gtest.h>

#include "dsp/EqBand.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace t618::dsp;

namespace
{
struct TailCase
{
    int shape;
    double rate;
    float frequency;
};

std::string nameOf (const TailCase& c)
{
    static const char* shapes[] { "Contour", "ContourX2", "Bell" };
    return std::string (shapes[c.shape]) + "_" + std::to_string ((int) c.rate) + "Hz_at_"
           + std::to_string ((int) c.frequency) + "Hz";
}

void PrintTo (const TailCase& c, std::ostream* os)
{
    *os << nameOf (c);
}

std::string tailName (const ::testing::TestParamInfo<TailCase>& info)
{
    return nameOf (info.param);
}

class BandTail : public ::testing::TestWithParam<TailCase>
{
};
} // namespace

TEST_P (BandTail, FallsToExactSilenceAndStaysThroughDriftAndAFrequencyMove)
{
    const auto& c = GetParam();
    constexpr int block = 64;
    EqBand band (2, "LB");
    band.prepare ({ c.rate, block, 2 });
    band.setShape (c.shape);
    band.setGainDb (0.0f);
    band.setFrequency (c.frequency);

    // Noise, then silence; the frequency moves a little once the tail has gone.
    const long long silentFrom = (long long) (0.3 * c.rate), moveAt = (long long) (0.9 * c.rate);
    const long long silentBy = silentFrom + (long long) (0.4 * c.rate), total = (long long) (1.5 * c.rate);
    juce::Random random (42);
    juce::AudioBuffer<double> b (2, block);
    double lowest = 1.0;
    for (long long pos = 0; pos < total; pos += block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                b.setSample (ch, i, pos + i < silentFrom ? 0.5 * (2.0 * random.nextDouble() - 1.0) : 0.0);
        // The chain draws new gain drift every block.
        band.setGainDrift ((float) (0.003 * random.nextDouble()), (float) (0.003 * random.nextDouble()));
        band.setDriftTiming ((float) (0.15 * random.nextDouble()), 39.0f);
        if (pos <= moveAt && moveAt < pos + block)
            band.setFrequency (c.frequency + 1.0f);
        band.process (b);

        if (pos < silentFrom + block)
            continue;
        double peak = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                peak = std::max (peak, std::abs (b.getSample (ch, i)));
        // Below -120 dBFS the tail only falls (a little ripple aside).
        if (lowest < 1.0e-6)
        {
            ASSERT_LE (peak, 10.0 * lowest) << "the tail rose out of near silence at " << (double) pos / c.rate << " s";
        }
        lowest = std::min (lowest, peak);
        if (pos >= silentBy)
        {
            ASSERT_EQ (peak, 0.0) << "not yet silent at " << (double) pos / c.rate << " s";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (
    LowBand, BandTail,
    ::testing::Values (TailCase { EqBand::contour, 96000.0, 21.0f }, TailCase { EqBand::contourX2, 44100.0, 45.0f },
                       TailCase { EqBand::contourX2, 192000.0, 21.0f }, TailCase { EqBand::bell, 44100.0, 20.0f },
                       TailCase { EqBand::bell, 96000.0, 30.0f }, TailCase { EqBand::bell, 192000.0, 45.0f }),
    tailName);
