/*
 * Finds the display area and the scale that apply to a component, from its chain of parents, the
 * desktop's display list and its transform, with a fallback wherever a lookup can come back empty
 * or too small.
 */
#include "editor/DisplayGeometry.h"

#include <cmath>

namespace t618::gui
{
namespace
{
constexpr float smallestScale = 0.1f;
}

bool isInVisibleWindow (const juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;
    return component.getPeer() != nullptr;
}

juce::Rectangle<int> getDisplayUserArea (const juce::Component& component)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();

    if (isInVisibleWindow (component))
    {
        const auto screen = component.getScreenBounds();
        if (! screen.isEmpty())
            if (const auto* display = displays.getDisplayForRect (screen))
                return display->userArea;
    }

    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    if (const auto* display = displays.getDisplayForPoint (mouse))
        return display->userArea;
    if (const auto* display = displays.getPrimaryDisplay())
        return display->userArea;
    return fallbackDisplayArea;
}

float getDesktopScale (const juce::Component& component)
{
    const auto t = component.getTransform();
    // The determinant is the factor by which areas grow: a scale of 1.5 both ways gives 2.25,
    // whose root is 1.5 again. A mirroring transform makes it negative, hence the absolute value
    // before the root.
    const auto determinant = t.mat00 * t.mat11 - t.mat01 * t.mat10;
    return juce::jmax (smallestScale, std::sqrt (std::abs (determinant)));
}
} // namespace t618::gui
