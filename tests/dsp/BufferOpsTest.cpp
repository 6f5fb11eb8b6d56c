#include <gtest/gtest.h>

#include "common/TestNames.h"
#include "dsp/BufferOps.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

using namespace t618;
using namespace t618::dsp;

//==============================================================================
// The crossfade of a block with its dry copy: sample i of every channel becomes
// dry + v (processed - dry), v being the ramp's value at blockStart + 1 + i,
// start + (end - start) p / length while p < length, else end. The blocks around
// the ramp's end are the ones that matter: a block whose first sample still lies
// on the ramp must not be blended at the end value.
struct BlendCase
{
    const char* name;
    int length;
    double start, end;
    int blockStart; // ramp position at the start of the block
    int blockLength;
};

inline std::ostream& operator<< (std::ostream& o, const BlendCase& c)
{
    return o << c.name;
}

class BlendByRamp : public ::testing::TestWithParam<BlendCase>
{
};

TEST_P (BlendByRamp, FollowsTheRampValueOfEachSample)
{
    const auto c = GetParam();
    constexpr int channels = 2;

    LinearRamp ramp;
    ramp.reset (c.length, c.start);
    ramp.setTarget (c.end);
    if (c.blockStart > 0)
        ramp.advance (c.blockStart);
    ramp.advance (c.blockLength);
    ASSERT_EQ (ramp.blockStart, c.blockStart);

    juce::AudioBuffer<double> processed (channels, c.blockLength), dry (channels, c.blockLength);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < c.blockLength; ++i)
        {
            processed.setSample (ch, i, 0.9 * std::sin (0.05 * i + ch));
            dry.setSample (ch, i, -0.7 * std::cos (0.031 * i + 2 * ch));
        }
    const juce::AudioBuffer<double> wet (processed);

    blendByRamp (processed, dry, ramp);

    double worst = 0.0;
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < c.blockLength; ++i)
        {
            const int p = c.blockStart + 1 + i;
            const double v = p < c.length ? c.start + (c.end - c.start) * p / c.length : c.end;
            const double d = dry.getSample (ch, i);
            worst = std::max (worst, std::abs (processed.getSample (ch, i) - (d + v * (wet.getSample (ch, i) - d))));
        }
    EXPECT_LT (worst, 1e-12);
}

INSTANTIATE_TEST_SUITE_P (Cases, BlendByRamp,
                          ::testing::Values (BlendCase { "fadeInFromTheStart", 882, 0.0, 1.0, 0, 64 },
                                             BlendCase { "fadeInAcrossItsEnd", 882, 0.0, 1.0, 850, 64 },
                                             BlendCase { "fadeInStartsOnItsLastStep", 882, 0.0, 1.0, 880, 64 },
                                             BlendCase { "fadeInStartsPastItsEnd", 882, 0.0, 1.0, 881, 64 },
                                             BlendCase { "fadeOutStartsOnItsLastStep", 960, 1.0, 0.0, 958, 32 },
                                             BlendCase { "fadeOutLastStepAlone", 960, 1.0, 0.0, 958, 1 },
                                             BlendCase { "fadeOutFinished", 960, 1.0, 0.0, 960, 32 },
                                             BlendCase { "twoStepRampStartsOnItsLastStep", 2, 0.0, 1.0, 0, 16 }),
                          t618test::PrintedName());

//==============================================================================
// The one-pass kernels round exactly as the passes they stand for: a copy and a
// scale, and two scales and the framework's add, over lengths that exercise every
// vector width's tail.
TEST (FusedScaling, RoundsAsTheSeparatePasses)
{
    const double pad = 0.07079457843841377, restore = 14.125375446227547, gain = 0.0005623413251903491;
    for (int n : { 0, 1, 3, 7, 8, 33, 257 })
    {
        std::vector<double> src ((size_t) n), dst ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            src[(size_t) i] = std::sin (0.37 * i + 0.1) * (1.0 + i);
            dst[(size_t) i] = std::cos (0.21 * i) * 0.3;
        }

        std::vector<double> copied ((size_t) n), expected (src);
        copyScaled (copied.data(), src.data(), n, pad);
        scaleSamples (expected.data(), n, pad);
        EXPECT_EQ (copied, expected) << n;

        std::vector<double> added (dst), scaled (src), twoPass (dst);
        addScaledTwice (added.data(), src.data(), n, restore, gain);
        scaleSamples (scaled.data(), n, restore);
        scaleSamples (scaled.data(), n, gain);
        juce::FloatVectorOperations::add (twoPass.data(), scaled.data(), n);
        EXPECT_EQ (added, twoPass) << n;
    }
}
