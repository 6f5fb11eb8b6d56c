// An opaque RGB image drawn into an ARGB image, as every window's back buffer is:
// the framework copies such rows in vector lanes where it can, so each pixel must
// still land as the opaque colour of its source, whatever the row's length, its
// start or the clip, and nothing outside the drawn area may change. An image drawn
// through a clip of whole rectangles goes rectangle by rectangle, not through an
// edge table made of them, and must land as it would through the edge table.

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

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

juce::Image randomImage (juce::Image::PixelFormat format, int w, int h, juce::Random& random)
{
    juce::Image image (format, w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()));
    return image;
}

/** The bytes of an image, row by row. */
std::vector<juce::uint8> bytesOf (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    std::vector<juce::uint8> bytes;
    for (int y = 0; y < data.height; ++y)
        bytes.insert (bytes.end(), data.getLinePointer (y), data.getLinePointer (y) + data.width * data.pixelStride);
    return bytes;
}

/** The source drawn with the transform over a background of noise, clipped either to
    the rectangles as they are or to a path made of them (which the renderer keeps
    as an edge table). */
juce::Image drawnThrough (const juce::Image& source, const juce::AffineTransform& transform,
                          const juce::RectangleList<int>& clip, juce::Image::PixelFormat targetFormat, float opacity,
                          bool asEdgeTable)
{
    juce::Random random (77);
    auto target = randomImage (targetFormat, 48, 40, random);
    juce::Graphics g (target);
    if (asEdgeTable)
        g.reduceClipRegion (clip.toPath());
    else
        g.reduceClipRegion (clip);
    g.setOpacity (opacity);
    g.drawImageTransformed (source, transform);
    return target;
}

/** Draws the source at (dx, dy) into an ARGB image, clipped to the clip, and checks
    every pixel against the source's colour inside the drawn area and the untouched
    colour elsewhere. Returns the number of wrong pixels. */
int wrongPixels (const juce::Image& source, int dx, int dy, juce::Rectangle<int> clip, float opacity = 1.0f)
{
    juce::Image target (juce::Image::ARGB, 96, 12, false);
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
    for (int width = 1; width <= 80; ++width)
        for (int dx = 0; dx < 4; ++dx)
        {
            const auto source = randomRgbImage (width, 5, random);
            EXPECT_EQ (wrongPixels (source, dx, 2, { 0, 0, 96, 12 }), 0) << "width " << width << ", at " << dx;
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

TEST (ImageDrawing, AnImageThroughRectanglesLandsAsThroughTheirEdgeTable)
{
    using F = juce::Image::PixelFormat;
    // Rectangles of a clip never overlap: the list splits the last one around the third.
    juce::RectangleList<int> clip;
    for (const juce::Rectangle<int> r : { juce::Rectangle<int> (2, 1, 9, 30),
                                          { 14, 3, 1, 20 },
                                          { 17, 0, 16, 38 },
                                          { 36, 10, 7, 3 },
                                          { 5, 33, 30, 4 } })
        clip.add (r);
    ASSERT_GE (clip.getNumRectangles(), 5);
    juce::Random random (61);
    int cases = 0;
    for (const auto sourceFormat : { F::RGB, F::ARGB, F::SingleChannel })
        for (const auto targetFormat : { F::ARGB, F::RGB })
            for (const float opacity : { 1.0f, 0.5f })
                // Whole pixels, a fraction the renderer rounds away, and a clip cut by the image's edges.
                for (const auto& transform :
                     { juce::AffineTransform::translation (0.0f, 0.0f), juce::AffineTransform::translation (3.0f, 2.0f),
                       juce::AffineTransform::translation (-4.0f, 5.0f),
                       juce::AffineTransform::translation (6.05f, -2.0f) })
                {
                    const auto source = randomImage (sourceFormat, 37, 31, random);
                    const auto throughRectangles = drawnThrough (source, transform, clip, targetFormat, opacity, false);
                    const auto throughEdgeTable = drawnThrough (source, transform, clip, targetFormat, opacity, true);
                    EXPECT_TRUE (bytesOf (throughRectangles) == bytesOf (throughEdgeTable))
                        << "source " << (int) sourceFormat << ", target " << (int) targetFormat << ", opacity "
                        << opacity << ", at " << transform.getTranslationX() << ", " << transform.getTranslationY();
                    ++cases;
                }
    EXPECT_EQ (cases, 48);
}
