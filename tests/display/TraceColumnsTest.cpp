// The analyser's traces drawn by pixel columns look as the rasterised paths did:
// the area under each line filled to the bottom and a 1-unit line on top, the
// same pixels within a pixel's antialiasing, at the scales a display may have.

#include <gtest/gtest.h>

#include "common/SimdLevels.h"
#include "common/TestNames.h"
#include "core/AnalyserTap.h"
#include "display/AnalyserChannel.h"
#include "display/FrameStrips.h"
#include "display/SpectrumAnalyserComponent.h"
#include "display/TraceColumns.h"

#include <cmath>

using t618::core::AnalyserTap;
using t618::gui::AnalyserChannel;
using t618::gui::SpectrumAnalyserComponent;
using t618::gui::TraceColumns;

namespace
{
// Passed to channel.update as the sample rate: with it, a tone of 1 in noiseTrace is 0.1 radians a
// sample, 0.1 * 44100 / 2π or about 702 Hz.
constexpr double rate = 44100.0;
// In units, not pixels: images are this size times the scale. 1032 is 129 strips of eight columns
// with none left over, which the tests below vary with width - 5 and width + 3 to get a remainder.
constexpr int width = 1032, height = 620;
const juce::Colour plotFill (0xff0e0e12);

/** A trace as the analyser makes it: a noise spectrum whose bins are sparse at
    the left and crowd many to a column at the right, with a tone standing out. */
juce::Path noiseTrace (int seed, float tone)
{
    // The tap and the channel live only for this call; the path is returned by value, so it
    // outlasts them. The same seed and tone give the same trace on each call.
    AnalyserTap tap;
    AnalyserChannel channel (tap);
    juce::Random random (seed);
    juce::AudioBuffer<float> block (1, AnalyserTap::blockLength);
    for (int b = 0; b < 8; ++b)
    {
        // The sine's phase counts samples from the first block, so it runs on across blocks with
        // no jump. Noise within 0.1 and a sine of 0.3 stay within 0.4 of zero, well short of full
        // scale.
        for (int i = 0; i < block.getNumSamples(); ++i)
            block.setSample (0, i,
                             0.2f * (random.nextFloat() - 0.5f)
                                 + 0.3f * std::sin (0.1f * tone * (float) (b * AnalyserTap::blockLength + i)));
        tap.write (block);
    }
    // The one update comes after all eight blocks are in the tap. The bounds are in unscaled
    // units, since each way of drawing applies the scale itself.
    channel.update (false, { 0.0f, 0.0f, (float) width, (float) height }, rate);
    return channel.getPath();
}

// One line serves both as the top of the filled area and as the stroke. Pairs are listed from the
// bottom layer up.
struct Pair
{
    juce::Path line;
    juce::Colour fill, stroke;
};

/** The traces drawn as paths: the area closed far below the bottom, then the line. */
juce::Image drawnAsPaths (const std::vector<Pair>& traces, float scale)
{
    // Both ways of drawing round the size alike, so their images can be compared pixel by pixel:
    // 1548 by 930 at scale 1.5.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (width * scale), juce::roundToInt (height * scale), true);
    juce::Graphics g (image);
    // The transform widens the stroke too: the 1-unit line covers 1.5 pixels at scale 1.5.
    g.addTransform (juce::AffineTransform::scale (scale));
    g.fillAll (plotFill);
    for (const auto& t : traces)
    {
        // The area is closed on a copy. Closing the line itself would make the stroke run down the
        // sides and along the bottom as well.
        juce::Path area (t.line);
        // The corners lie at y = 1240 for a height of 620, so the area's bottom edge is outside
        // the image and its antialiasing cannot lighten the last row.
        area.lineTo ((float) width, 2.0f * height);
        area.lineTo (0.0f, 2.0f * height);
        area.closeSubPath();
        g.setColour (t.fill);
        g.fillPath (area);
        g.setColour (t.stroke);
        g.strokePath (t.line, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    return image;
}

/** A line's points as the analyser holds them: where it starts, then each point it goes on to. */
std::vector<juce::Point<float>> pointsOf (const juce::Path& line)
{
    // Right for a single run of straight segments only: for a curve x1, y1 would be a control
    // point, and a closing element brings no point of its own.
    std::vector<juce::Point<float>> points;
    for (juce::Path::Iterator it (line); it.next();)
        points.push_back ({ it.x1, it.y1 });
    return points;
}

/** Traces to render and the points they are drawn from. */
struct Listed
{
    // The traces point into these inner vectors, so the list must outlive each render that uses
    // it. Moving a Listed keeps the buffers and the pointers good; a copy's traces would still
    // point into the original.
    std::vector<std::vector<juce::Point<float>>> points;
    std::vector<TraceColumns::Trace> traces;

    const TraceColumns::Trace* data() const noexcept { return traces.data(); }
    size_t size() const noexcept { return traces.size(); }
};

Listed listOf (const std::vector<Pair>& pairs)
{
    Listed list;
    list.points.reserve (pairs.size());
    for (const auto& t : pairs)
    {
        // The pointer is taken from the vector stored in the list, not from the temporary that
        // pointsOf returns, which is gone after this statement.
        const auto& points = list.points.emplace_back (pointsOf (t.line));
        list.traces.push_back ({ points.data(), points.size(), t.fill, t.stroke });
    }
    return list;
}

juce::Image drawnByColumns (const std::vector<Pair>& traces, float scale)
{
    // Not cleared, so the comparison also depends on render writing every pixel, the empty ones
    // above the lines included.
    juce::Image layer (juce::Image::ARGB, juce::roundToInt (width * scale), juce::roundToInt (height * scale), false);
    const auto list = listOf (traces);
    TraceColumns columns;
    columns.render (layer, scale, list.data(), (int) list.size());

    // The layer is see-through, so it is laid over the same opaque fill that drawnAsPaths starts
    // from. It is already in display pixels and goes in at 0, 0 with no transform.
    juce::Image image (juce::Image::ARGB, layer.getWidth(), layer.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (plotFill);
    g.drawImageAt (layer, 0, 0);
    return image;
}

std::vector<Pair> analyserTraces()
{
    // The fills carry their own alpha; withAlpha replaces it for the stroke rather than
    // multiplying it.
    const juce::Colour inFill (SpectrumAnalyserComponent::inputFill), outFill (SpectrumAnalyserComponent::outputFill);
    return { { noiseTrace (1, 1.0f), inFill, inFill.withAlpha (SpectrumAnalyserComponent::inputStrokeAlpha) },
             { noiseTrace (2, 3.0f), outFill, outFill.withAlpha (SpectrumAnalyserComponent::outputStrokeAlpha) } };
}

/** The analyser's traces a moment on. */
std::vector<Pair> laterTraces()
{
    // Made again for the colours alone. The lines get other seeds and tones, so a second render
    // has real changes to draw.
    const auto traces = analyserTraces();
    return { { noiseTrace (3, 2.0f), traces[0].fill, traces[0].stroke },
             { noiseTrace (4, 0.5f), traces[1].fill, traces[1].stroke } };
}

// The largest of the three differences: (10, 20, 30) against (12, 15, 30) gives 5. Alpha is left
// out because the colours compared here are opaque.
int channelDifference (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}

struct TraceColumnsAtScale : ::testing::TestWithParam<float>
{
};

TEST_P (TraceColumnsAtScale, LookTheSameAsTheRasterisedPathsWithinAPixelsAntialiasing)
{
    const auto traces = analyserTraces();
    // Two empty traces would match whatever the drawing code did, so the test stops here if the
    // analyser gave no line.
    ASSERT_FALSE (traces[0].line.isEmpty());
    const auto expected = drawnAsPaths (traces, GetParam());
    const auto actual = drawnByColumns (traces, GetParam());

    // A pixel on an edge may gain or lose its share of a line or of an area, at
    // most the whole pixel: every layer over the plot against the plot alone.
    auto everything = plotFill;
    // Overlaid in drawing order, each fill before its stroke, which gives the colour of a pixel
    // that every layer covers whole.
    for (const auto& t : traces)
        everything = everything.overlaidWith (t.fill).overlaidWith (t.stroke);
    const int wholePixel = channelDifference (plotFill, everything);
    int worst = 0;
    long total = 0, visible = 0;
    const juce::Image::BitmapData e (expected, juce::Image::BitmapData::readOnly),
        a (actual, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < expected.getHeight(); ++y)
        for (int x = 0; x < expected.getWidth(); ++x)
        {
            const int d = channelDifference (e.getPixelColour (x, y), a.getPixelColour (x, y));
            worst = std::max (worst, d);
            total += d;
            // A difference of up to 3 levels counts as rounding and is left to the mean below.
            visible += d > 3 ? 1 : 0;
        }
    // At scale 1 this is 639840 pixels, so fewer than 15996 of them may differ visibly.
    const long pixels = (long) expected.getWidth() * expected.getHeight();
    EXPECT_LE (worst, wholePixel);
    // Away from the edges (nearly every pixel) the two agree to rounding.
    EXPECT_LT ((double) visible / (double) pixels, 0.025) << "pixels that differ visibly";
    // Catches what the count of visible pixels lets through: if every pixel were off by 2 levels,
    // none would count as visible, yet the mean would be 2.
    EXPECT_LT ((double) total / (double) pixels, 1.0) << "mean difference in levels";
}

// The scales go through testNameOf because GoogleTest takes only letters, digits and underscores
// in a test's name, and 1.5 has a dot.
INSTANTIATE_TEST_SUITE_P (Scales, TraceColumnsAtScale, ::testing::Values (1.0f, 1.5f, 2.0f),
                          [] (const auto& test)
                          { return t618test::testNameOf ("scale " + ::testing::PrintToString (test.param)); });

TEST (TraceColumns, DrawingOverTheLastPictureEqualsDrawingAfresh)
{
    const auto traces = analyserTraces(), later = laterTraces();
    const auto first = listOf (traces), second = listOf (later);

    // Both images start uncleared and the comparison is exact, with no allowance for antialiasing:
    // a pixel left from the first picture, or never written, fails the test.
    juce::Image reused (juce::Image::ARGB, width, height, false), fresh (juce::Image::ARGB, width, height, false);
    TraceColumns columns, freshColumns;
    // The same TraceColumns and image take both pictures, so the second render may build on what
    // the first left. freshColumns sees only the second picture and has nothing to build on.
    columns.render (reused, 1.0f, first.data(), (int) first.size());
    columns.render (reused, 1.0f, second.data(), (int) second.size());
    freshColumns.render (fresh, 1.0f, second.data(), (int) second.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ (reused.getPixelAt (x, y).getARGB(), fresh.getPixelAt (x, y).getARGB()) << x << ", " << y;
}

TEST (TraceColumns, DrawingIntoAFrameOverTheLastPictureEqualsDrawingAfresh)
{
    const auto traces = analyserTraces(), later = laterTraces();
    const auto first = listOf (traces), second = listOf (later);

    // A width of whole strips of eight columns, and one with columns left over, in
    // each instruction set (strips of eight are composed in AVX2 only).
    for (const auto level : t618test::simdLevels())
        for (const int w : { width, width - 5 })
        {
            SCOPED_TRACE (w);
            SCOPED_TRACE (t618test::nameOf (level));
            // The level holds until this object goes out of scope at the end of the pass, so it
            // needs a name: an unnamed temporary would end at once.
            const t618test::ScopedSimdLevel lanes (level);
            // The traces a few pixels into a frame, under an overlay with a mark over them.
            const juce::Point<int> origin (7, 5);
            // With the origin at (7, 5) the frame has 7 columns to the left of the traces and 3 to
            // the right, 5 rows above and 3 below.
            juce::Image background (juce::Image::RGB, w + 10, height + 8, false);
            background.clear (background.getBounds(), plotFill);
            juce::Image overlay (juce::Image::ARGB, w + 10, height + 8, true);
            overlay.clear ({ 300, 0, 40, height }, juce::Colours::white.withAlpha (0.5f));
            // Each call makes a new image. A juce::Image is a handle to shared pixels, so copying
            // one would give both backdrops the same frame and the comparison would prove nothing.
            auto frameOf = [&] { return juce::Image (juce::Image::RGB, w + 10, height + 8, true); };
            auto reusedFrame = frameOf(), freshFrame = frameOf();
            // The two backdrops differ in the frame alone, so any difference in the result comes
            // from drawing over the last picture.
            const TraceColumns::Backdrop reusedBackdrop { reusedFrame, background, overlay, origin },
                freshBackdrop { freshFrame, background, overlay, origin };

            juce::Image reused (juce::Image::ARGB, w, height, false), fresh (juce::Image::ARGB, w, height, false);
            TraceColumns columns, freshColumns;
            columns.render (reused, 1.0f, first.data(), (int) first.size(), &reusedBackdrop);
            // The second render has the same image, scale and backdrop as the one before it, and
            // must report true.
            EXPECT_TRUE (columns.render (reused, 1.0f, second.data(), (int) second.size(), &reusedBackdrop));
            freshColumns.render (fresh, 1.0f, second.data(), (int) second.size(), &freshBackdrop);
            // The whole frame is compared, the margins around the traces included; both frames
            // began cleared, so those match unless one render wrote there.
            for (int y = 0; y < reusedFrame.getHeight(); ++y)
                for (int x = 0; x < reusedFrame.getWidth(); ++x)
                    ASSERT_EQ (reusedFrame.getPixelAt (x, y).getARGB(), freshFrame.getPixelAt (x, y).getARGB())
                        << x << ", " << y;
            // The image catches up when asked, and is drawn over as the last picture again.
            EXPECT_TRUE (columns.isImageBehind());
            // Rendering over the last picture into a frame leaves the image behind, so its pixels
            // may be read only after this call. The fresh image gets no such call: the comparison
            // expects a first render to have drawn it whole.
            columns.updateImage (reused);
            EXPECT_FALSE (columns.isImageBehind());
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ (reused.getPixelAt (x, y).getARGB(), fresh.getPixelAt (x, y).getARGB()) << x << ", " << y;
            // Goes back to the first picture through the frame, then to the second without one and
            // with no updateImage between. The last render must itself make good whatever the
            // image missed.
            columns.render (reused, 1.0f, first.data(), (int) first.size(), &reusedBackdrop);
            EXPECT_TRUE (columns.render (reused, 1.0f, second.data(), (int) second.size()));
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ (reused.getPixelAt (x, y).getARGB(), fresh.getPixelAt (x, y).getARGB()) << x << ", " << y;
        }
}

TEST (TraceColumns, TheFrameStripsFollowTheLevelInUse)
{
    // Strips of eight columns exist in AVX2 (and serve AVX-512); with SSE2 forced,
    // the frame is composed column by column.
    using t618::dsp::simd::Level;
    using t618::gui::FrameStrips;
    for (const auto level : t618test::simdLevels())
    {
        SCOPED_TRACE (t618test::nameOf (level));
        const t618test::ScopedSimdLevel lanes (level);
        // A null choice stands for composing column by column, so it is expected for SSE2 and the
        // strip function for every other level.
        EXPECT_EQ (FrameStrips::byLevel.chosen(), level == Level::sse2 ? nullptr : &FrameStrips::compose);
    }
}

TEST (TraceColumns, EveryInstructionSetComposesTheSameFrame)
{
    const auto traces = analyserTraces(), later = laterTraces();
    const auto first = listOf (traces), second = listOf (later);
    // Three columns more than whole strips, so each level also has to compose a remainder.
    juce::Image background (juce::Image::RGB, width + 3, height, false);
    background.clear (background.getBounds(), plotFill);
    juce::Image overlay (juce::Image::ARGB, width + 3, height, true);
    overlay.clear ({ 300, 0, 40, height }, juce::Colours::white.withAlpha (0.5f));

    // One frame and one image for each level, kept until all are drawn. The vectors may reallocate
    // as they grow, but that moves only the handles and not the pixels.
    std::vector<juce::Image> frames, images;
    for (const auto level : t618test::simdLevels())
    {
        const t618test::ScopedSimdLevel lanes (level);
        frames.emplace_back (juce::Image::RGB, width + 3, height, true);
        images.emplace_back (juce::Image::ARGB, width + 3, height, false);
        // Built anew in each pass, after both images are added, so it never names a frame from
        // before a reallocation.
        const TraceColumns::Backdrop backdrop { frames.back(), background, overlay, {} };
        TraceColumns columns;
        columns.render (images.back(), 1.0f, first.data(), (int) first.size(), &backdrop);
        // The second picture goes over the first, so the levels must agree on redrawing as well as
        // on a first drawing.
        columns.render (images.back(), 1.0f, second.data(), (int) second.size(), &backdrop);
        columns.updateImage (images.back());
    }
    // The first level listed is the reference. If the machine offers just one, there is nothing to
    // compare and the loop does not run.
    for (size_t i = 1; i < frames.size(); ++i)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width + 3; ++x)
            {
                ASSERT_EQ (frames[i].getPixelAt (x, y).getARGB(), frames[0].getPixelAt (x, y).getARGB())
                    << x << ", " << y;
                ASSERT_EQ (images[i].getPixelAt (x, y).getARGB(), images[0].getPixelAt (x, y).getARGB())
                    << x << ", " << y;
            }
}

/** A line falling from a height at the left to x = split, then level at another. */
juce::Path stepLine (float left, float right, float split)
{
    juce::Path line;
    line.startNewSubPath (0.0f, left);
    // Two points to a unit, and steps of 0.5 are exact in a float, so x reaches 1031.5 without
    // drift. With left 100.5 and split 500 the line is at 250.35 at x = 499.5, then jumps to right
    // at x = 500.
    for (float x = 0.5f; x < (float) width; x += 0.5f)
        line.lineTo (x, x < split ? left + 0.3f * x : right);
    return line;
}

TEST (TraceColumns, DrawingIntoAFrameAfterDrawingWithoutOneEqualsDrawingAfresh)
{
    // The left half stays as it was over three pictures, the first two drawn without a
    // frame, then moves.
    const juce::Colour fill (SpectrumAnalyserComponent::outputFill);
    const auto stroke = fill.withAlpha (SpectrumAnalyserComponent::outputStrokeAlpha);
    // Between the second and third pictures only the right part moves, from 200.25 to 150.75.
    // Between the third and fourth only the left moves, by 0.0005 of a unit, which is too little
    // to alter many pixels.
    const std::vector<Pair> pictures[] { { { stepLine (100.5f, 100.5f, 500.0f), fill, stroke } },
                                         { { stepLine (100.5f, 200.25f, 500.0f), fill, stroke } },
                                         { { stepLine (100.5f, 150.75f, 500.0f), fill, stroke } },
                                         { { stepLine (100.5005f, 150.75f, 500.0f), fill, stroke } } };
    // Growing this vector moves each Listed, which keeps its traces pointing at its own points.
    std::vector<Listed> lists;
    for (const auto& picture : pictures)
        lists.push_back (listOf (picture));
    juce::Image background (juce::Image::RGB, width, height, false);
    background.clear (background.getBounds(), plotFill);
    const juce::Image overlay (juce::Image::ARGB, width, height, true);
    juce::Image reusedFrame (juce::Image::RGB, width, height, true), freshFrame (juce::Image::RGB, width, height, true);
    const TraceColumns::Backdrop reusedBackdrop { reusedFrame, background, overlay, {} },
        freshBackdrop { freshFrame, background, overlay, {} };

    juce::Image reused (juce::Image::ARGB, width, height, false), fresh (juce::Image::ARGB, width, height, false);
    TraceColumns columns, freshColumns;
    // These two renders get no backdrop, so columns has drawn two pictures by the time it first
    // meets a frame.
    columns.render (reused, 1.0f, lists[0].data(), 1);
    columns.render (reused, 1.0f, lists[1].data(), 1);
    // The frame composed whole over the second picture, as its owner does.
    TraceColumns().render (fresh, 1.0f, lists[1].data(), 1, &reusedBackdrop);
    // The frame already holds the second picture, though another TraceColumns put it there. This
    // render has to take it on to the third, including where the left part has not moved.
    columns.render (reused, 1.0f, lists[2].data(), 1, &reusedBackdrop);
    // The image must catch up before it is copied, or before would not show the third picture.
    // createCopy is needed because plain assignment would share pixels that the next render
    // changes.
    columns.updateImage (reused);
    const auto before = reused.createCopy();
    columns.render (reused, 1.0f, lists[3].data(), 1, &reusedBackdrop);
    freshColumns.render (fresh, 1.0f, lists[3].data(), 1, &freshBackdrop);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ (reusedFrame.getPixelAt (x, y).getARGB(), freshFrame.getPixelAt (x, y).getARGB())
                << x << ", " << y;
    // Each column's changed rows begin and end with pixels that did change.
    columns.updateImage (reused);
    // These rows belong to the last render, from the third picture to the fourth, the same step
    // that lies between before and reused.
    const auto& changed = columns.getChangedRows();
    for (int x = 0; x < width; ++x)
    {
        // The range is half open: the last changed row is end - 1, and an empty range has no ends
        // to test.
        const auto rows = changed[(size_t) x];
        if (rows.isEmpty())
            continue;
        EXPECT_NE (reused.getPixelAt (x, rows.first).getARGB(), before.getPixelAt (x, rows.first).getARGB()) << x;
        EXPECT_NE (reused.getPixelAt (x, rows.end - 1).getARGB(), before.getPixelAt (x, rows.end - 1).getARGB()) << x;
    }
}

/** The step lines' pictures, each over the last: the left half still, then moving by
    less than a pixel shows. */
std::vector<std::vector<Pair>> stepPictures()
{
    // The last step mixes two kinds of column: to the right of 500 the line moves by 49.5 units,
    // to the left by 0.0005, where a column may have no changed pixel at all.
    const juce::Colour fill (SpectrumAnalyserComponent::outputFill);
    const auto stroke = fill.withAlpha (SpectrumAnalyserComponent::outputStrokeAlpha);
    return { { { stepLine (100.5f, 100.5f, 500.0f), fill, stroke } },
             { { stepLine (100.5f, 200.25f, 500.0f), fill, stroke } },
             { { stepLine (100.5005f, 150.75f, 500.0f), fill, stroke } } };
}

/** How a render draws over the last one. */
struct Redrawing
{
    const char* name;
    bool intoFrame;
    bool stepLines; // else the analyser's traces
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the struct's bytes.
void PrintTo (const Redrawing& r, std::ostream* out)
{
    *out << r.name;
}

class TraceColumnsRedrawn : public ::testing::TestWithParam<Redrawing>
{
};

TEST_P (TraceColumnsRedrawn, TheChangedRowsRunFromTheFirstToTheLastChangedPixel)
{
    // Two pictures for the analyser's traces, three for the step lines. Only the step to the last
    // one is checked; those before it set up the state it draws over.
    const auto pictures =
        GetParam().stepLines ? stepPictures() : std::vector<std::vector<Pair>> { analyserTraces(), laterTraces() };
    for (const auto level : t618test::simdLevels())
    {
        SCOPED_TRACE (t618test::nameOf (level));
        const t618test::ScopedSimdLevel lanes (level);
        juce::Image background (juce::Image::RGB, width, height, false);
        background.clear (background.getBounds(), plotFill);
        juce::Image overlay (juce::Image::ARGB, width, height, true);
        overlay.clear ({ 300, 0, 40, height }, juce::Colours::white.withAlpha (0.5f));
        juce::Image frame (juce::Image::RGB, width, height, true), image (juce::Image::ARGB, width, height, false);
        const TraceColumns::Backdrop backdrop { frame, background, overlay, {} };
        TraceColumns columns;
        juce::Image before;
        for (const auto& picture : pictures)
        {
            const auto list = listOf (picture);
            // Taken before each render and overwritten in each pass, so after the loop it holds
            // the last picture but one. It must be a deep copy, as the render writes into image.
            before = image.createCopy();
            columns.render (image, 1.0f, list.data(), (int) list.size(), GetParam().intoFrame ? &backdrop : nullptr);
            // Called with or without a frame, so that both the next pass's copy and the final
            // comparison see a complete image.
            columns.updateImage (image);
        }
        const juce::Image::BitmapData now (image, juce::Image::BitmapData::readOnly),
            was (before, juce::Image::BitmapData::readOnly);
        for (int x = 0; x < width; ++x)
        {
            // Found by brute force from the pixels: end follows every row that differs, first is
            // set once. Rows 40 and 57 differing give first = 40 and end = 58.
            int first = -1, end = -1;
            for (int y = 0; y < height; ++y)
                if (now.getPixelColour (x, y) != was.getPixelColour (x, y))
                    end = y + 1, first = first < 0 ? y : first;
            // The range must match exactly: one too wide fails as surely as one that misses a
            // changed row. Where nothing changed, any empty range will do, whatever its numbers.
            const auto rows = columns.getChangedRows()[(size_t) x];
            if (first < 0)
                ASSERT_TRUE (rows.isEmpty()) << x << ": " << rows.first << ".." << rows.end;
            else
                ASSERT_TRUE (rows.first == first && rows.end == end)
                    << x << ": " << rows.first << ".." << rows.end << " for " << first << ".." << end;
        }
    }
}

// Both sets of pictures with and without a frame, as the changed rows must be the same kind of
// exact range either way.
INSTANTIATE_TEST_SUITE_P (Renders, TraceColumnsRedrawn,
                          ::testing::Values (Redrawing { "AnalyserTracesIntoAFrame", true, false },
                                             Redrawing { "AnalyserTracesAlone", false, false },
                                             Redrawing { "StepLinesIntoAFrame", true, true },
                                             Redrawing { "StepLinesAlone", false, true }),
                          [] (const ::testing::TestParamInfo<Redrawing>& param)
                          { return std::string (param.param.name); });

TEST (TraceColumns, NoTraceLeavesTheImageClear)
{
    juce::Image layer (juce::Image::ARGB, 40, 30, false);
    // Red has full alpha, so any pixel that render leaves untouched shows up in the check below.
    layer.clear (layer.getBounds(), juce::Colours::red);
    // A line's start alone draws nothing, as no trace at all.
    const juce::Point<float> start { 10.0f, 5.0f };
    // One trace with a single point, which makes no segment, and one with no points. Both are
    // passed, so the image must be cleared even though the count of traces is 2.
    const TraceColumns::Trace traces[] { { &start, 1, juce::Colours::white, juce::Colours::white }, {} };
    TraceColumns columns;
    columns.render (layer, 1.0f, traces, 2);
    for (int y = 0; y < layer.getHeight(); ++y)
        for (int x = 0; x < layer.getWidth(); ++x)
            ASSERT_EQ (layer.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
}
} // namespace
