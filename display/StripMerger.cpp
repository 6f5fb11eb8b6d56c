/*
 * Cuts a list of rectangles down to a maximum count by repeatedly joining the neighbouring pair
 * whose union adds the least area.
 */
#include "display/StripMerger.h"

#include <algorithm>

namespace t618::gui
{
namespace
{
juce::int64 areaOf (juce::Rectangle<int> r) noexcept
{
    return (juce::int64) r.getWidth() * r.getHeight();
}

// The area gained by joining strips i and i + 1: 10x4 beside 10x6, tops aligned, gives 120 - 40 -
// 60 = 20. Overlap can make it negative.
juce::int64 unionCost (const juce::Array<juce::Rectangle<int>>& strips, int i) noexcept
{
    return areaOf (strips[i].getUnion (strips[i + 1])) - areaOf (strips[i]) - areaOf (strips[i + 1]);
}
} // namespace

void StripMerger::merge (juce::Array<juce::Rectangle<int>>& strips, int maximum)
{
    if (strips.size() <= maximum)
        return;
    costs.clear();
    for (int i = 0; i + 1 < strips.size(); ++i)
        costs.push_back (unionCost (strips, i));
    // A maximum of zero or less still leaves one rectangle.
    while (strips.size() > std::max (1, maximum))
    {
        const int best = (int) (std::min_element (costs.begin(), costs.end()) - costs.begin());
        strips.set (best, strips[best].getUnion (strips[best + 1]));
        strips.remove (best + 1);
        // The pair merged is gone; the pairs on either side now hold the union.
        costs.erase (costs.begin() + best);
        // No such pair exists when the union is now the last strip.
        if (best < (int) costs.size())
            costs[(size_t) best] = unionCost (strips, best);
        if (best > 0)
            costs[(size_t) best - 1] = unionCost (strips, best - 1);
    }
}
} // namespace t618::gui
