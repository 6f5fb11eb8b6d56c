#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace t618::gui
{
/** The window's size rule: a size the host asks for becomes the largest
    rectangle of the fixed shape that fits in it, within the limits, centred in
    it. While the user drags the resize corner the framework's own fixed-aspect
    rule applies instead. */
class FitWithinConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    ~FitWithinConstrainer() override;

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

    /** The fit-within rule; the request unchanged without a shape or for an empty request. */
    juce::Rectangle<int> fitBounds (int x, int y, int w, int h) const;

    /** Whether the user is dragging the resize corner. */
    std::function<bool()> cornerDragTest;
};
} // namespace t618::gui
