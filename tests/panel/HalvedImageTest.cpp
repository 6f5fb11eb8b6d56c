// An image drawn at half its size from a copy made once: the same pixels as the
// framework's own resampling, for any part of the area a repaint asks for.

#include "panel/HalvedImage.h"
#include "common/TestNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The noise images are twice this size, 186 by 122, so the area is exactly half of its source.
constexpr int areaWidth = 93, areaHeight = 61;

/** Noise, so that every resampled pixel depends on its four neighbours. */
juce::Image noise (juce::Image::PixelFormat format, bool translucent)
{
    juce::Image image (format, 2 * areaWidth, 2 * areaHeight, true);
    // A fixed seed gives the same noise on every call with the same arguments, so a failure can be
    // repeated.
    juce::Random random (4711);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // An opaque image draws no random number for alpha, so the opaque and the translucent
            // noise differ in their colours too.
            const auto alpha = (juce::uint8) (translucent ? random.nextInt (256) : 255);
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                            (juce::uint8) random.nextInt (256), alpha));
        }
    return image;
}

// One row of the table: how the target is set up, what is repainted, and whether HalvedImage
// should end up holding its copy.
struct Case
{
    const char* name;
    juce::Image::PixelFormat target;
    juce::Image::PixelFormat source;
    bool translucent;
    juce::Point<int> origin;                // where the area lies in the target
    std::vector<juce::Rectangle<int>> clip; // what a repaint asks for, in the area's units
    float scale;                            // the window's scale
    bool copies;                            // whether the halved copy is drawn from
};

/** The target as the framework's resampling paints it or, with halved, as HalvedImage
    does after a first draw elsewhere has made its copy. */
juce::Image paint (const Case& c, const juce::Image& source, bool halved, bool* madeCopy = nullptr)
{
    // The 40 spare units leave room for the origins, the largest of which is 20, and show up
    // anything painted outside the area. At scale 1.5 the width is 133 * 1.5 = 199.5, rounded to
    // 200.
    const int w = juce::roundToInt ((float) (areaWidth + 40) * c.scale),
              h = juce::roundToInt ((float) (areaHeight + 40) * c.scale);
    // New for every call, so no copy is carried over from one case to the next.
    t618::gui::HalvedImage image;
    image.setSource (source);
    const juce::Rectangle<int> area (0, 0, areaWidth, areaHeight);
    const auto draw = [&] (juce::Image& target)
    {
        juce::Graphics g (target);
        // The scale comes before the origin, so origin and clip are in unscaled units: at scale 2
        // the origin { 2, 6 } lies at pixel 4, 12.
        g.addTransform (juce::AffineTransform::scale (c.scale));
        g.setOrigin (c.origin);
        juce::RectangleList<int> region;
        for (const auto& r : c.clip)
            region.add (r);
        // An empty list stands for the whole area. Passed on as a region it would clip everything
        // away instead.
        if (! c.clip.empty())
            g.reduceClipRegion (region);
        if (halved)
            image.draw (g, area);
        else
            g.drawImage (source, area.toFloat(), juce::RectanglePlacement::stretchToFit);
    };
    // The first draw gives HalvedImage the chance to make its copy, so the draw compared is the
    // one that uses it. The framework's own path keeps nothing between draws and needs no first
    // one.
    juce::Image first (c.target, w, h, true), target (c.target, w, h, true);
    if (halved)
        draw (first);
    // An opaque ground, so that translucent pixels are compared as blended and pixels outside the
    // clip must keep this colour.
    juce::Graphics (target).fillAll (juce::Colour (0xff203040));
    draw (target);
    if (madeCopy != nullptr)
        *madeCopy = image.holdsHalvedCopy();
    return target;
}

// Exact equality, with no tolerance for rounding. Only width times pixel stride is compared in
// each row, since the padding that may follow holds no pixels.
bool sameBytes (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    if (a.getBounds() != b.getBounds() || da.pixelStride != db.pixelStride)
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
            return false;
    return true;
}

struct HalvedImageCases : ::testing::TestWithParam<Case>
{
};

TEST_P (HalvedImageCases, PaintsTheFrameworksResampledPixels)
{
    const auto& c = GetParam();
    const auto source = noise (c.source, c.translucent);
    bool madeCopy = false;
    const auto halved = paint (c, source, true, &madeCopy);
    // Checked apart from the pixels: a draw that always fell back to the framework's resampling
    // would pass the comparison below without ever using a copy.
    EXPECT_EQ (madeCopy, c.copies);
    EXPECT_TRUE (sameBytes (halved, paint (c, source, false)));
}

// What a repaint asks for, in the area's units.
const std::vector<juce::Rectangle<int>> whole {};
const std::vector<juce::Rectangle<int>> readout { { 51, 37, 17, 9 } }; // small, at odd places
// The first strip runs down the left edge over the full height of 61; the last ends exactly in the
// far corner, at 88 + 5 = 93 and 50 + 11 = 61.
const std::vector<juce::Rectangle<int>> strips { { 0, 0, 7, 61 }, { 30, 11, 40, 3 }, { 88, 50, 5, 11 } };
// Reaches to 60 + 50 = 110, 17 units beyond the area's width of 93, where the ground must stay as
// it was.
const std::vector<juce::Rectangle<int>> pastTheEdge { { 60, 10, 50, 20 } };
constexpr auto argb = juce::Image::ARGB, rgb = juce::Image::RGB;

// A copy is expected only at scale 1, where the area covers half the source's pixels. At 1.5 it
// would cover 139.5 of 186 across, and at 2 all of them, so a halved copy has no use there.
INSTANTIATE_TEST_SUITE_P (
    Cases, HalvedImageCases,
    ::testing::Values (Case { "whole_area", argb, argb, false, { 0, 0 }, whole, 1.0f, true },
                       Case { "readout", argb, argb, false, { 13, 7 }, readout, 1.0f, true },
                       Case { "strips", argb, argb, false, { 5, 20 }, strips, 1.0f, true },
                       Case { "past_the_edge", argb, argb, false, { 2, 2 }, pastTheEdge, 1.0f, true },
                       Case { "translucent", argb, argb, true, { 9, 3 }, strips, 1.0f, true },
                       Case { "rgb_window", rgb, argb, false, { 3, 11 }, readout, 1.0f, true },
                       Case { "rgb_source", argb, rgb, false, { 17, 1 }, strips, 1.0f, true },
                       Case { "scale_1p5", argb, argb, false, { 4, 4 }, readout, 1.5f, false },
                       Case { "scale_2", argb, argb, false, { 2, 6 }, strips, 2.0f, false }),
    [] (const auto& test) { return t618test::testNameOf (test.param.name); });

TEST (HalvedImage, ResamplesAnAreaThatIsNotHalfTheImage)
{
    const auto source = noise (juce::Image::ARGB, false);
    juce::Image direct (juce::Image::ARGB, 80, 80, true), halved (juce::Image::ARGB, 80, 80, true);
    t618::gui::HalvedImage image;
    image.setSource (source);
    // 73 by 57, where half the source would be 93 by 61.
    const juce::Rectangle<int> area (3, 5, areaWidth - 20, areaHeight - 4);
    {
        // The context ends with this block, so the painting is finished before the pixels are
        // read.
        juce::Graphics g (halved);
        image.draw (g, area);
    }
    {
        juce::Graphics g (direct);
        g.drawImage (source, area.toFloat(), juce::RectanglePlacement::stretchToFit);
    }
    // Not even made in vain: the draw goes by the source, and its pixels still match the
    // framework's.
    EXPECT_FALSE (image.holdsHalvedCopy());
    EXPECT_TRUE (sameBytes (halved, direct));
}

TEST (HalvedImage, ANewSourceDropsTheCopy)
{
    t618::gui::HalvedImage image;
    image.setSource (noise (juce::Image::ARGB, false));
    juce::Image target (juce::Image::ARGB, areaWidth, areaHeight, true);
    {
        juce::Graphics g (target);
        image.draw (g, { 0, 0, areaWidth, areaHeight });
    }
    // One draw is enough to make the copy; without it the check after the change of source would
    // show nothing.
    ASSERT_TRUE (image.holdsHalvedCopy());
    const auto other = noise (juce::Image::ARGB, true);
    image.setSource (other);
    // Checked before the next draw, so setting the source has to drop the copy by itself.
    EXPECT_FALSE (image.holdsHalvedCopy());
    // Both targets start cleared, so the translucent noise is blended over the same ground in
    // each.
    juce::Image fresh (juce::Image::ARGB, areaWidth, areaHeight, true),
        direct (juce::Image::ARGB, areaWidth, areaHeight, true);
    {
        juce::Graphics g (fresh);
        image.draw (g, { 0, 0, areaWidth, areaHeight });
    }
    {
        juce::Graphics g (direct);
        g.drawImage (other, juce::Rectangle<float> (0.0f, 0.0f, (float) areaWidth, (float) areaHeight),
                     juce::RectanglePlacement::stretchToFit);
    }
    // A stale copy would still show the first noise here.
    EXPECT_TRUE (sameBytes (fresh, direct));
}
} // namespace
