// The bins' ballistics move four bins at a time in vector lanes: every bin must move
// exactly as it does alone, through rises, falls, a moving floor and every step
// count, so the traces are the same wherever a bin lies against the lanes.

#include "display/BinFalls.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <vector>

using t618::gui::BinFalls;

TEST (BinFalls, FourBinsAtOnceMoveAsEachBinAlone)
{
    constexpr int count = 103, rate = 48000; // a count that leaves bins past the last four
    for (const int length : { 9600, 7, 0 })
    {
        juce::Random random (length + 1);
        BinFalls together;
        std::vector<BinFalls> alone ((size_t) count);
        float floor = -90.0f;
        for (int frame = 0; frame < 400; ++frame)
        {
            if (frame % 97 == 96)
                floor = floor < -85.0f ? -72.0f : -90.0f; // the analyser's range changed
            const int advance = std::vector<int> { 0, 1, 5, 50, 544 }[(size_t) random.nextInt (5)];
            std::vector<float> levels ((size_t) count);
            for (auto& l : levels)
                l = random.nextInt (4) == 0 ? floor : floor + 80.0f * random.nextFloat();
            auto each = levels;
            together.apply (levels.data(), count, rate, advance, length, floor);
            for (int bin = 0; bin < count; ++bin)
            {
                alone[(size_t) bin].apply (&each[(size_t) bin], 1, rate, advance, length, floor);
                const auto a = together[bin], b = alone[(size_t) bin][0];
                ASSERT_EQ (levels[(size_t) bin], each[(size_t) bin])
                    << "length " << length << ", frame " << frame << ", bin " << bin;
                ASSERT_EQ (a.level, b.level);
                ASSERT_EQ (a.target, b.target);
                ASSERT_EQ (a.stepsLeft, b.stepsLeft);
                ASSERT_EQ (a.slope, b.slope);
            }
        }
    }
}
