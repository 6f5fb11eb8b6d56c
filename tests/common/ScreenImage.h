#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace t618test
{
/** Stands for the screen of a component's window: it keeps what was painted and
    paints again only the areas that repaint() asked for, as a window does (each area
    cleared, then everything painted with the areas as the clip). Tests compare it
    with a fresh rendering to find areas that changed without a repaint; benchmarks
    time and count what a window would paint. Fresh, every pixel is opaque magenta:
    what is still magenta was never painted. */
class ScreenImage : public juce::CachedComponentImage
{
public:
    static constexpr juce::uint32 unpainted = 0xffff00ff;

    /** Attaches itself to the component, which owns it from then on. */
    static ScreenImage& attachTo (juce::Component& c, float pixelScale = 1.0f)
    {
        auto* screen = new ScreenImage (c, pixelScale);
        c.setCachedComponentImage (screen);
        return *screen;
    }

    /** Paints what was asked for since the last call, as the window's next frame would. */
    const juce::Image& refresh()
    {
        const int w = juce::roundToInt ((float) owner.getWidth() * scale),
                  h = juce::roundToInt ((float) owner.getHeight() * scale);
        if (image.getWidth() != w || image.getHeight() != h)
        {
            image = juce::Image (juce::Image::ARGB, w, h, false);
            image.clear (image.getBounds(), juce::Colour (unpainted));
        }
        lastPixels = 0;
        lastRectangles = invalid.getNumRectangles();
        if (! invalid.isEmpty())
        {
            for (const auto& r : invalid)
            {
                const auto physical = (r.toFloat() * scale).getSmallestIntegerContainer();
                image.clear (physical);
                lastPixels += (juce::int64) physical.getWidth() * physical.getHeight();
            }
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.reduceClipRegion (invalid);
            owner.paintEntireComponent (g, true);
            invalid.clear();
        }
        return image;
    }

    /** The physical pixels the last refresh painted. */
    juce::int64 getLastPaintedPixels() const noexcept { return lastPixels; }
    /** The rectangles the last refresh painted, as a window's repaint holds them. */
    int getLastRectangles() const noexcept { return lastRectangles; }

    void paint (juce::Graphics& g) override { g.drawImageAt (refresh(), 0, 0); }
    bool invalidateAll() override
    {
        invalid = owner.getLocalBounds();
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        invalid.add (area);
        return true;
    }
    void releaseResources() override {}

private:
    ScreenImage (juce::Component& c, float pixelScale) : owner (c), scale (pixelScale) {}

    juce::Component& owner;
    float scale;
    juce::Image image;
    juce::RectangleList<int> invalid;
    juce::int64 lastPixels = 0;
    int lastRectangles = 0;
};
} // namespace t618test
