#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace t618::gui
{
/** Merges a row of side-by-side rectangles down to a few: each step joins the two
    neighbours whose common rectangle adds the least area (the first such pair on a
    tie). Each pair's cost is worked out once and again only when a neighbour
    changes, so a merge costs a look along the costs, not a union a pair. Keeps its
    storage from call to call. */
class StripMerger
{
public:
    void merge (juce::Array<juce::Rectangle<int>>& strips, int maximum);

private:
    std::vector<juce::int64> costs; // per pair of neighbours: the area their union adds
};
} // namespace t618::gui
