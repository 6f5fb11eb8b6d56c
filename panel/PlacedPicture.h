#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace t618::gui
{
/** An image drawn stretched over an area of a component, as
    juce::Graphics::drawImage with RectanglePlacement::stretchToFit draws it. The
    framework resamples a picture along the rows of the paint's clip, from where the
    paint's pixels start, so a repaint of a part of it (the level readout's, over the
    meter switches, several times a second) drew a little else than a whole paint,
    and paid for resampling it. Where a unit is a pixel, a part repaint copies the
    picture as a whole paint of the top-level component draws it, drawn once at its
    place there; a paint that covers the whole picture draws it in place, as before. */
class PlacedPicture
{
public:
    /** Draws image stretched over area (in the component's units, g being the component's). */
    void draw (juce::Graphics& g, const juce::Component& component, const juce::Image& image,
               juce::Rectangle<float> area);

    /** Whether a part repaint has made the copy (drawn from until the picture or its place changes). */
    bool holdsCopy() const noexcept { return copy.isValid(); }

private:
    juce::Image source, copy;
    juce::Rectangle<float> copiedArea;
    juce::Rectangle<int> copiedBounds, copied;
    juce::Point<int> copiedPlace;
};
} // namespace t618::gui
