// The instance's meters as the panel reads them: the right channel is its own only
// while the input bus is stereo, and the bus is asked at every reading.

#include <gtest/gtest.h>

#include "core/InstanceLevels.h"

using namespace t618::core;

namespace
{
juce::AudioBuffer<double> leftOnly (double left)
{
    juce::AudioBuffer<double> block (2, 512);
    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        block.setSample (0, i, left);
        block.setSample (1, i, 0.0);
    }
    return block;
}
} // namespace

TEST (InstanceLevels, TheRightChannelIsItsOwnOnlyWhileTheInputBusIsStereo)
{
    int inputChannels = 2;
    InstanceLevels levels ([&] { return inputChannels; });
    levels.getLevelMeters().updateInputMeters (leftOnly (0.5), 2);

    const float left = levels.getMeterLevel (false, LevelMeters::input, false, LevelMeters::left);
    EXPECT_NEAR (left, -6.02f, 0.01f);
    const float right = levels.getMeterLevel (false, LevelMeters::input, false, LevelMeters::right);
    EXPECT_LT (right, left - 1.0f);
    EXPECT_NEAR (levels.getMeterLevel (true, LevelMeters::input, false, LevelMeters::left), (left + right) / 2.0f,
                 1.0e-4f);

    inputChannels = 1; // the host made the bus mono between two readings
    EXPECT_EQ (levels.getMeterLevel (false, LevelMeters::input, false, LevelMeters::right), left);
    EXPECT_EQ (levels.getMeterLevel (true, LevelMeters::input, false, LevelMeters::right), left);
    EXPECT_EQ (levels.getSlowMeterLevel (false, LevelMeters::input, LevelMeters::right), LevelMeters::floorLevel);
}

TEST (InstanceLevels, TheAnalyserReadsTheFeedsTapsAndOrder)
{
    InstanceLevels levels ([] { return 2; });
    levels.getFeed().prepare (2048);
    EXPECT_EQ (&levels.analyserIn(), &levels.getFeed().analyserIn);
    EXPECT_EQ (&levels.analyserOut(), &levels.getFeed().analyserOut);
    EXPECT_EQ (levels.getAnalyserFftOrder(), 11) << "9 up to 512 samples, one more for each doubling";
}
