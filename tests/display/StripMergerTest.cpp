// A row of strips merged down to a few rectangles, each step joining the neighbours
// whose union adds the least area: the same rectangles as working every pair's cost
// out again at each step.

#include <gtest/gtest.h>

#include "display/StripMerger.h"

#include <limits>
#include <ostream>

namespace
{
/** The plain greedy merge: every pair's union worked out at every step. */
juce::Array<juce::Rectangle<int>> mergedPlainly (juce::Array<juce::Rectangle<int>> strips, int maximum)
{
    const auto area = [] (juce::Rectangle<int> r) { return (juce::int64) r.getWidth() * r.getHeight(); };
    while (strips.size() > std::max (1, maximum))
    {
        int best = 0;
        juce::int64 bestCost = std::numeric_limits<juce::int64>::max();
        for (int i = 0; i + 1 < strips.size(); ++i)
        {
            const auto cost = area (strips[i].getUnion (strips[i + 1])) - area (strips[i]) - area (strips[i + 1]);
            if (cost < bestCost)
                bestCost = cost, best = i;
        }
        strips.set (best, strips[best].getUnion (strips[best + 1]));
        strips.remove (best + 1);
    }
    return strips;
}

struct MergeCase
{
    const char* name;
    int strips, stripWidth, height, maximum, seed;
    bool gaps; // some columns' strips missing, as where the traces did not change
};

void PrintTo (const MergeCase& c, std::ostream* out)
{
    *out << c.name;
}

class StripMerging : public ::testing::TestWithParam<MergeCase>
{
};

TEST_P (StripMerging, GivesThePlainGreedyMergesRectangles)
{
    const auto& c = GetParam();
    juce::Random random (c.seed);
    t618::gui::StripMerger merger;
    for (int round = 0; round < 20; ++round)
    {
        juce::Array<juce::Rectangle<int>> strips;
        for (int i = 0; i < c.strips; ++i)
        {
            if (c.gaps && random.nextInt (3) == 0)
                continue;
            const int top = random.nextInt (c.height), bottom = top + 1 + random.nextInt (c.height - top);
            strips.add ({ i * c.stripWidth, top, c.stripWidth, bottom - top });
        }
        const auto expected = mergedPlainly (strips, c.maximum);
        merger.merge (strips, c.maximum);
        ASSERT_EQ (strips, expected) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P (Table, StripMerging,
                          ::testing::Values (MergeCase { "WideWindowAtScaleOne", 35, 32, 300, 4, 1, false },
                                             MergeCase { "WithUnchangedColumns", 35, 32, 300, 4, 2, true },
                                             MergeCase { "AtScaleTwo", 35, 64, 600, 4, 3, true },
                                             MergeCase { "ManyEqualCosts", 40, 32, 2, 4, 4, false },
                                             MergeCase { "FewerThanTheMaximum", 3, 32, 300, 4, 5, false },
                                             MergeCase { "DownToOne", 12, 32, 300, 1, 6, true }),
                          [] (const ::testing::TestParamInfo<MergeCase>& c) { return std::string (c.param.name); });
} // namespace
