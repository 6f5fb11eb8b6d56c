// An opaque RGB image drawn into an ARGB image, as every window's back buffer is:
// the framework copies such rows in vector lanes where it can, so each pixel must
// still land as the opaque colour of its source, whatever the row's length, its
// start or the clip, and nothing outside the drawn area may change. An image drawn
// through a clip of whole rectangles goes rectangle by rectangle, not through an
// edge table made of them, and must land as it would through the edge table; an
// opaque RGB one into ARGB, copied a rectangle at a time, as its pixels' copy,
// whatever the clip's shape.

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

TEST (ImageDrawing, AnOpaqueRgbImageThroughClipShapesLandsAsItsCopy)
{
    using R = juce::Rectangle<int>;
    struct Shape
    {
        const char* name;
        std::vector<R> rectangles;
    };
    // In the target's 48 x 40 pixels; the source covers 37 x 31 of them where it is drawn.
    const std::vector<Shape> shapes {
        { "the whole target", { R (0, 0, 48, 40) } },
        { "inside the image", { R (4, 3, 20, 11) } },
        { "a single pixel", { R (9, 7, 1, 1) } },
        { "rows of one pixel", { R (2, 4, 30, 1), R (2, 6, 30, 1), R (5, 20, 1, 1) } },
        { "columns of one pixel", { R (3, 0, 1, 40), R (8, 2, 1, 30), R (40, 1, 1, 38) } },
        { "tall strips side by side", { R (0, 0, 7, 40), R (7, 0, 13, 40), R (20, 0, 5, 40), R (25, 0, 23, 40) } },
        { "an L cut by the image's edges", { R (0, 0, 48, 6), R (0, 6, 9, 34) } },
        { "a frame around a hole", { R (1, 1, 40, 3), R (1, 4, 3, 30), R (38, 4, 3, 30), R (1, 34, 40, 3) } },
        { "widths of one to twenty pixels",
          { R (0, 0, 1, 9), R (2, 0, 2, 9), R (5, 0, 5, 9), R (11, 0, 8, 9), R (20, 0, 9, 9), R (30, 10, 17, 9),
            R (0, 10, 20, 9) } },
        { "outside the image", { R (44, 36, 4, 4) } },
    };
    juce::Random random (62);
    for (const auto& shape : shapes)
    {
        juce::RectangleList<int> clip;
        for (const auto& r : shape.rectangles)
            clip.add (r);
        // At whole pixels inside the target, and hanging over each of its edges.
        for (const auto& at :
             { juce::Point<int> (0, 0), juce::Point<int> (5, 3), juce::Point<int> (-6, 14), juce::Point<int> (20, -9) })
        {
            const auto source = randomRgbImage (37, 31, random);
            const auto drawn = drawnThrough (source, juce::AffineTransform::translation ((float) at.x, (float) at.y),
                                             clip, juce::Image::ARGB, 1.0f, false);
            // Each source pixel copied as it is, as the image filler copies it, inside
            // the clip and the image; the target's own pixels elsewhere.
            juce::Random targetRandom (77);
            auto expected = randomImage (juce::Image::ARGB, 48, 40, targetRandom);
            const auto image = source.getBounds() + at;
            for (int y = 0; y < expected.getHeight(); ++y)
                for (int x = 0; x < expected.getWidth(); ++x)
                    if (clip.containsPoint (x, y) && image.contains (x, y))
                        expected.setPixelAt (x, y, source.getPixelAt (x - at.x, y - at.y));
            EXPECT_TRUE (bytesOf (drawn) == bytesOf (expected)) << shape.name << ", at " << at.x << ", " << at.y;
        }
    }
}
