#pragma once

#include <juce_graphics/juce_graphics.h>

namespace t618::gui
{
/** An image drawn stretched over an area of exactly half its size, as
    juce::Graphics::drawImage with RectanglePlacement::stretchToFit draws it (the
    artwork is made at twice the panel's size). Where the window's pixels are the
    area's units, the halved picture is made once and from then on only copied: the
    halving steps are exact, so each pixel of the copy is the one resampling gives in
    place, whatever part of the area a repaint asks for. A small repaint (the level
    readout's, several times a second) then costs a copy of its pixels, not a
    resampling of them. At any other scale or size it resamples as before. */
class HalvedImage
{
public:
    void setSource (const juce::Image& image);

    /** Draws the source stretched over area (in g's units). */
    void draw (juce::Graphics& g, juce::Rectangle<int> area);

    /** Whether the halved picture has been made (and is drawn from). */
    bool holdsHalvedCopy() const noexcept { return halved.isValid(); }

private:
    juce::Image source, halved;
};
} // namespace t618::gui
