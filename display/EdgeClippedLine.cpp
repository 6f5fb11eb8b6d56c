/*
 * Builds the clipped line one segment at a time, from the last point to the new one.
 */
#include "display/EdgeClippedLine.h"

#include <utility>

namespace t618::gui
{
EdgeClippedLine::EdgeClippedLine (juce::Path& target, float topRow, float bottomRow) noexcept
    : path (target), top (topRow), bottom (bottomRow)
{
}

void EdgeClippedLine::add (float x, float y)
{
    if (! started)
    {
        path.startNewSubPath (x, clamp (y));
        started = true;
    }
    else
    {
        // Where the segment crosses an edge, in the order it meets them.
        float crossings[2];
        int count = 0;
        // The strict test leaves out end points lying on an edge and level segments, so the
        // division never meets zero. With edges 0 and 100, a segment from 150 to -50 crosses at
        // 0.75 and 0.25, and the swap below puts them in drawing order.
        for (const float edge : { top, bottom })
            if ((lastY - edge) * (y - edge) < 0.0f)
                crossings[count++] = (edge - lastY) / (y - lastY);
        if (count == 2 && crossings[1] < crossings[0])
            std::swap (crossings[0], crossings[1]);
        for (int i = 0; i < count; ++i)
            path.lineTo (lastX + (x - lastX) * crossings[i], clamp (lastY + (y - lastY) * crossings[i]));
        path.lineTo (x, clamp (y));
    }
    // Kept unclamped, since the next segment's slope needs the true point.
    lastX = x;
    lastY = y;
}
} // namespace t618::gui
