/*
 * Replaces the framework's bounds check with a fit inside the requested rectangle. A corner drag,
 * a missing aspect ratio or an empty request goes to the base class instead.
 */
#include "editor/FitWithinConstrainer.h"

namespace t618::gui
{
FitWithinConstrainer::~FitWithinConstrainer() = default;

void FitWithinConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                        const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                                        bool isStretchingBottom, bool isStretchingRight)
{
    // An unset test counts as no drag; calling an empty std::function would throw.
    const bool cornerDragged = cornerDragTest && cornerDragTest();
    if (! cornerDragged && getFixedAspectRatio() > 0.0 && bounds.getWidth() > 0 && bounds.getHeight() > 0)
    {
        bounds = fitBounds (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
        return;
    }
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                                   isStretchingBottom, isStretchingRight);
}

juce::Rectangle<int> FitWithinConstrainer::fitBounds (int x, int y, int w, int h) const
{
    const double aspect = getFixedAspectRatio();
    if (aspect <= 0.0 || w <= 0 || h <= 0)
        return { x, y, w, h };

    int fw = w, fh = h;
    // With aspect 1.5, a request of 900 x 500 is too wide (900 > 750) and becomes 750 x 500, moved
    // right by 75.
    if (w > h * aspect)
        fw = juce::roundToInt (h * aspect);
    else
        fh = juce::roundToInt (w / aspect);

    // Raising to the minimum can exceed the request; the offsets below then turn negative and keep
    // it centred.
    if (fw < getMinimumWidth() || fh < getMinimumHeight())
    {
        fw = juce::jmax (getMinimumWidth(), juce::roundToInt (getMinimumHeight() * aspect));
        fh = juce::roundToInt (fw / aspect);
    }
    // Applied after the minimum, so the maximum wins if they conflict.
    if (fw > getMaximumWidth() || fh > getMaximumHeight())
    {
        fw = juce::jmin (getMaximumWidth(), juce::roundToInt (getMaximumHeight() * aspect));
        fh = juce::roundToInt (fw / aspect);
    }
    fw = juce::jmax (1, fw);
    fh = juce::jmax (1, fh);
    return { x + (w - fw) / 2, y + (h - fh) / 2, fw, fh };
}
} // namespace t618::gui
