#include "panel/HalvedImage.h"

namespace t618::gui
{
void HalvedImage::setSource (const juce::Image& image)
{
    source = image;
    halved = {};
}

void HalvedImage::draw (juce::Graphics& g, juce::Rectangle<int> area)
{
    // Only where a unit is a pixel: under any other scale the resampling's steps are
    // not whole, and the copy would differ from the picture resampled in place.
    const bool halves = source.getWidth() == 2 * area.getWidth() && source.getHeight() == 2 * area.getHeight();
    if (! halves || area.isEmpty() || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        g.drawImage (source, area.toFloat(), juce::RectanglePlacement::stretchToFit);
        return;
    }
    // One column more than the area, left clear: the framework's resampling covers the
    // last column of its clip only partly (what lies beneath shows through a little),
    // and the copy holds every column as the resampling draws it inside a clip.
    if (halved.getWidth() != area.getWidth() + 1 || halved.getHeight() != area.getHeight())
    {
        halved = juce::Image (source.getFormat(), area.getWidth() + 1, area.getHeight(), true);
        juce::Graphics h (halved);
        h.drawImage (source, area.withZeroOrigin().toFloat(), juce::RectanglePlacement::stretchToFit);
    }
    const auto clip = g.getClipBounds().getIntersection (area);
    if (clip.isEmpty())
        return;
    // Where the clip ends inside the area, that last column is resampled in place as
    // before, over what lies beneath it, so it keeps the pixels it has always had.
    const bool lastColumnInside = g.getClipBounds().getRight() <= area.getRight();
    const juce::Rectangle<int> lastColumn (clip.getRight() - 1, clip.getY(), 1, clip.getHeight());
    {
        const juce::Graphics::ScopedSaveState state (g);
        if (lastColumnInside)
            g.excludeClipRegion (lastColumn);
        g.drawImageAt (halved, area.getX(), area.getY());
    }
    if (lastColumnInside)
    {
        const juce::Graphics::ScopedSaveState state (g);
        if (g.reduceClipRegion (lastColumn))
            g.drawImage (source, area.toFloat(), juce::RectanglePlacement::stretchToFit);
    }
}
} // namespace t618::gui
