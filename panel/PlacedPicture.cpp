#include "panel/PlacedPicture.h"

namespace t618::gui
{
void PlacedPicture::draw (juce::Graphics& g, const juce::Component& component, const juce::Image& image,
                          juce::Rectangle<float> area)
{
    const auto bounds = component.getLocalBounds();
    const auto covered = area.getSmallestIntegerContainer().getIntersection (bounds);
    const auto place = component.getTopLevelComponent()->getLocalPoint (&component, juce::Point<int>());
    // Only where a unit is a pixel and the component sits untransformed inside the
    // top-level one: elsewhere a copy would be resampled again when drawn.
    const bool copies = g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f && place.x >= 0 && place.y >= 0
                        && ! component.isTransformed();
    if (covered.isEmpty() || g.getClipBounds().contains (covered) || ! copies)
    {
        g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
        return;
    }
    if (! copy.isValid() || source != image || copiedArea != area || copiedBounds != bounds || copiedPlace != place)
    {
        // Drawn at the picture's place in the top-level component and through the
        // component's bounds, as a whole paint draws it: the resampling then takes the
        // same steps. Drawn onto clear pixels, each keeps what it adds to those
        // beneath, so the copy drawn over them lands as the picture does.
        juce::Image whole (juce::Image::ARGB, place.x + bounds.getRight(), place.y + bounds.getBottom(), true);
        {
            juce::Graphics w (whole);
            w.setOrigin (place);
            w.reduceClipRegion (bounds);
            w.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
        }
        copy = whole.getClippedImage (covered + place).createCopy();
        source = image;
        copiedArea = area;
        copiedBounds = bounds;
        copied = covered;
        copiedPlace = place;
    }
    g.drawImageAt (copy, copied.getX(), copied.getY());
}
} // namespace t618::gui
