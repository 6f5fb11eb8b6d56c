#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace t618::gui
{
/** The points a path's segments end at, as juce::PathFlatteningIterator yields them
    (untransformed). A path of straight lines (the analyser's traces) is read as it
    stands, at a fraction of the flattening's cost; any other is flattened. */
class PathPoints
{
public:
    /** Replaces xs and ys (their storage kept) with the end points of the path's segments. */
    static void collect (const juce::Path& path, float tolerance, std::vector<float>& xs, std::vector<float>& ys);
};
} // namespace t618::gui
