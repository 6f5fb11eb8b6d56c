#pragma once

#include <juce_graphics/juce_graphics.h>

namespace t618::gui
{
/** Adds a polyline to a path with its segments clipped to a band of rows: a segment
    that leaves the band keeps its slope up to the edge and runs along the edge
    outside it. Inside the band the line is exactly the one through the unclipped
    points; stopping the points at the edge instead would bend every segment that
    crosses it. */
class EdgeClippedLine
{
public:
    EdgeClippedLine (juce::Path& target, float topRow, float bottomRow) noexcept;

    /** The next point; the first one starts a new sub-path. */
    void add (float x, float y);

private:
    juce::Path& path;
    float top, bottom;
    bool started = false;
    float lastX = 0.0f, lastY = 0.0f;

    float clamp (float y) const noexcept { return juce::jlimit (top, bottom, y); }
};
} // namespace t618::gui
