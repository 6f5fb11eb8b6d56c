/*
 * Finds which part of the panel each band's overlay picture covers. boxes() measures the pictures
 * from images() with visibleBox() on its first call and keeps the result, and areaInPanel() turns
 * such a box into panel coordinates. The measuring is guarded by a plain counter, so boxes() must
 * stay on one thread.
 */
#include "panel/BandOverlays.h"

#include "resources/ImageLoading.h"
#include "resources/Resources.h"

#include <cmath>

namespace t618::gui::BandOverlays
{
namespace
{
namespace res = resources;

// Panels are only built on the message thread, so a plain flag guards the boxes.
int timesMeasured = 0;

// Room left around an overlay's box for the framework's anti-aliased edges.
constexpr int edgeMargin = 2;

// Clamps while still in double, because casting a double outside the int range is undefined.
int saturate (double v)
{
    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), v);
}
} // namespace

juce::Rectangle<int> visibleBox (const juce::Image& image)
{
    if (! image.isValid())
        return {};
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    // Inverted start values: the first visible pixel replaces all four, and right stays -1 if
    // there is none.
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (pixels.getPixelColour (x, y).getAlpha() != 0)
            {
                left = juce::jmin (left, x);
                top = juce::jmin (top, y);
                right = juce::jmax (right, x);
                bottom = juce::jmax (bottom, y);
            }
    if (right < 0)
        return {};
    // right and bottom are inclusive, hence the + 1: visible columns 3 to 7 give a width of 5.
    return { left, top, right - left + 1, bottom - top + 1 };
}

const std::array<juce::Image, numBands>& images()
{
    // The picture numbers run against the band order: index 0 (LB) takes xOVER4, index 3 (HB)
    // takes xOVER1.
    static const std::array<juce::Image, numBands> overlays { res::cachedImage (res::xOVER4_png, res::xOVER4_pngSize),
                                                              res::cachedImage (res::xOVER3_png, res::xOVER3_pngSize),
                                                              res::cachedImage (res::xOVER2_png, res::xOVER2_pngSize),
                                                              res::cachedImage (res::xOVER1_png, res::xOVER1_pngSize) };
    return overlays;
}

const std::array<juce::Rectangle<int>, numBands>& boxes()
{
    static std::array<juce::Rectangle<int>, numBands> measuredBoxes;
    if (timesMeasured == 0)
    {
        for (int band = 0; band < numBands; ++band)
            measuredBoxes[(size_t) band] = visibleBox (images()[(size_t) band]);
        ++timesMeasured;
    }
    return measuredBoxes;
}

int boxMeasurements()
{
    return timesMeasured;
}

void resetBoxesForTests()
{
    // The pictures stay loaded. The next boxes() refills the same array, so references handed out
    // earlier see the new values.
    timesMeasured = 0;
}

juce::Rectangle<int> areaInPanel (juce::Rectangle<int> box, const juce::Image& image, juce::Rectangle<int> panel)
{
    // Without a usable box or image the whole panel is returned. This check also keeps the
    // divisions below from dividing by zero.
    if (box.getWidth() <= 0 || box.getHeight() <= 0 || ! image.isValid())
        return panel;
    const float sx = (float) panel.getWidth() / (float) image.getWidth();
    const float sy = (float) panel.getHeight() / (float) image.getHeight();
    const auto scaled = box.toFloat().transformedBy (juce::AffineTransform::scale (sx, sy));
    // With a 1000 pixel wide image on a 500 pixel panel, columns 101 to 151 scale to 50.5 and
    // 75.5, round outwards to 50 and 76, and grow to 48 and 78.
    const int left = saturate (std::floor ((double) scaled.getX()));
    const int top = saturate (std::floor ((double) scaled.getY()));
    const int right = saturate (std::ceil ((double) scaled.getRight()));
    const int bottom = saturate (std::ceil ((double) scaled.getBottom()));
    const auto grown = juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom).expanded (edgeMargin);
    const auto clipped = grown.getIntersection (panel);
    // An intersection without area may still carry a position, so it is replaced by the default
    // rectangle.
    return clipped.isEmpty() ? juce::Rectangle<int>() : clipped;
}
} // namespace t618::gui::BandOverlays
