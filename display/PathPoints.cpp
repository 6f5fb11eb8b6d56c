#include "display/PathPoints.h"

namespace t618::gui
{
void PathPoints::collect (const juce::Path& path, float tolerance, std::vector<float>& xs, std::vector<float>& ys)
{
    xs.clear();
    ys.clear();
    // Straight lines are flattened to themselves: their ends, as they stand. A move
    // starts a subpath without a segment of its own.
    using Element = juce::Path::Iterator::PathElementType;
    bool straight = true;
    for (juce::Path::Iterator it (path); it.next();)
    {
        if (it.elementType == Element::lineTo)
        {
            xs.push_back (it.x1);
            ys.push_back (it.y1);
        }
        else if (it.elementType != Element::startNewSubPath)
        {
            straight = false;
            break;
        }
    }
    if (straight)
        return;
    xs.clear();
    ys.clear();
    for (juce::PathFlatteningIterator it (path, {}, tolerance); it.next();)
    {
        xs.push_back (it.x2);
        ys.push_back (it.y2);
    }
}
} // namespace t618::gui
