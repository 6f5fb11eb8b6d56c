// An opaque RGB image drawn into an ARGB image, as every window's back buffer is:
// the framework copies such rows in vector lanes where it can, so each pixel must
// still land as the opaque colour of its source, whatever the row's length, its
// start or the clip, and nothing outside the drawn area may change.

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
const juce::Colour untouched (0xff203040);

juce::Image randomRgbImage (int w, int h, juce::Random& random)
{
    juce::Image image (juce::Image::RGB, w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt() | 0xff000000u));
    return image;
}

/** Draws the source at (dx, dy) into an ARGB image, clipped to the clip, and checks
    every pixel against the source's colour inside the drawn area and the untouched
    colour elsewhere. Returns the number of wrong pixels. */
int wrongPixels (const juce::Image& source, int dx, int dy, juce::Rectangle<int> clip, float opacity = 1.0f)
{
    juce::Image target (juce::Image::ARGB, 64, 12, false);
    target.clear (target.getBounds(), untouched);
    {
        juce::Graphics g (target);
        g.reduceClipRegion (clip);
        g.setOpacity (opacity);
        g.drawImageAt (source, dx, dy);
    }
    const auto drawn = source.getBounds().translated (dx, dy).getIntersection (clip);
    int wrong = 0;
    for (int y = 0; y < target.getHeight(); ++y)
        for (int x = 0; x < target.getWidth(); ++x)
        {
            auto expected = untouched;
            if (drawn.contains (x, y))
                expected = opacity >= 1.0f ? source.getPixelAt (x - dx, y - dy)
                                           : untouched.interpolatedWith (source.getPixelAt (x - dx, y - dy), opacity);
            const auto actual = target.getPixelAt (x, y);
            // A blend may round a level apart; a copy is exact.
            const int tolerance = opacity >= 1.0f ? 0 : 2;
            const bool same = std::abs ((int) actual.getRed() - (int) expected.getRed()) <= tolerance
                              && std::abs ((int) actual.getGreen() - (int) expected.getGreen()) <= tolerance
                              && std::abs ((int) actual.getBlue() - (int) expected.getBlue()) <= tolerance
                              && actual.getAlpha() == 255;
            wrong += same ? 0 : 1;
        }
    return wrong;
}
} // namespace

TEST (ImageDrawing, AnOpaqueRgbImageLandsPixelForPixelInAnArgbImage)
{
    juce::Random random (618);
    for (int width = 1; width <= 40; ++width)
        for (int dx = 0; dx < 4; ++dx)
        {
            const auto source = randomRgbImage (width, 5, random);
            EXPECT_EQ (wrongPixels (source, dx, 2, { 0, 0, 64, 12 }), 0) << "width " << width << ", at " << dx;
            // A clip that cuts the rows at both ends.
            EXPECT_EQ (wrongPixels (source, dx, 2, { dx + width / 3, 3, width / 2 + 1, 3 }), 0)
                << "width " << width << ", at " << dx << ", clipped";
        }
}

TEST (ImageDrawing, AnRgbImageDrawnWithOpacityIsStillBlended)
{
    juce::Random random (5);
    for (const int width : { 3, 8, 17 })
        EXPECT_EQ (wrongPixels (randomRgbImage (width, 4, random), 1, 1, { 0, 0, 64, 12 }, 0.5f), 0) << width;
}
