// What the display draws, probed in headless renders: background, grid, labels,
// the cached curve layer, band curves, dots and the waiting text.

#include "DisplayTestSupport.h"

#include "common/TestNames.h"
#include "display/OverlayPainter.h"
#include "display/PlotBackground.h"
#include "look/FontLookAndFeel.h"

#include "model/Identifiers.h"
#include "tools/common/PinkNoise.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <vector>

using namespace t618;
using t618::gui::IRGraph;

namespace
{
const juce::Colour background (0xff141418), plotFill (0xff0e0e12);

struct PaintFixture : t618test::DisplayFixture
{
    void SetUp() override
    {
        DisplayFixture::SetUp();
        flatten();
    }

    /** Every band at 0 dB and both filters off: nothing but grid and labels. */
    void flatten()
    {
        for (const auto& id : { ids::eq1GainSldr, ids::eq2GainSldr, ids::eq3GainSldr, ids::eq4GainSldr })
            t618test::setPlain (*source, id, 0.0f);
        t618test::setPlain (*source, ids::lsfGainSldr, 0.0f);
        t618test::setPlain (*source, ids::hsGainSldr, 0.0f);
        t618test::setPlain (*source, ids::hpfSldr, 0.0f);
        t618test::setPlain (*source, ids::lpfSldr, 8.0f);
        t618test::setPlain (*source, ids::mhbStpBtn, 0.0f);
        graph->refreshCurve();
    }

    juce::Image draw (float scale = 1.0f)
    {
        return graph->createComponentSnapshot (graph->getLocalBounds(), true, scale);
    }

    /** One frame of pink noise into both taps (at a level), and the display's frame. */
    void playNoiseFrame (float level = 1.0f)
    {
        juce::AudioBuffer<float> block (1, core::AnalyserTap::blockLength);
        for (int at = 0; at < 2048; at += core::AnalyserTap::blockLength)
        {
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.setSample (0, i, level * noise.next());
            source->analyserIn().write (block);
            source->analyserOut().write (block);
        }
        source->blockStamp.stamp (juce::Time::getMillisecondCounter(), source->blockStamp.getBlockDurationMs());
        graph->getAnalyser().timerCallback();
        graph->timerCallback (IRGraph::settingsTimer);
        graph->timerCallback (IRGraph::curveTimer);
    }

    /** What the window shows is every pixel of the display as a fresh rendering draws
        it: nothing left unpainted, nothing stale. */
    void expectScreenAsFresh (t618test::ScreenImage& screen)
    {
        // A clip of many rectangles can round a blend one level apart from a whole paint.
        const auto shown = screen.refresh();
        // Drawn at another pixel scale and back, every layer and the frame are drawn afresh.
        draw (2.0f);
        const auto fresh = draw();
        int unpainted = 0, stale = 0;
        for (int y = 0; y < fresh.getHeight(); ++y)
            for (int x = 0; x < fresh.getWidth(); ++x)
            {
                const auto a = shown.getPixelAt (x, y);
                if (a.getARGB() == t618test::ScreenImage::unpainted)
                    ++unpainted;
                else if (! t618test::sameColour (a, fresh.getPixelAt (x, y)))
                    ++stale;
            }
        EXPECT_EQ (unpainted, 0);
        EXPECT_EQ (stale, 0);
    }

    /** The wide display in a shown window, its analyser driven by the test, painted once. */
    t618test::ScreenImage& showWide()
    {
        host.setVisible (true);
        auto& screen = t618test::ScreenImage::attachTo (host);
        graph->setBounds (0, 0, t618test::wideWidth, t618test::referenceHeight);
        graph->getAnalyser().stopTicking();
        screen.refresh();
        return screen;
    }

    t618tools::PinkNoise noise;

    int lightPixels (const juce::Image& image, juce::Rectangle<int> area, float brightness = 0.35f)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > brightness)
                    ++n;
        return n;
    }
};

TEST_F (PaintFixture, BackgroundHeaderAndPlotHaveTheirColours)
{
    const auto image = draw();
    EXPECT_EQ (image.getPixelAt (300, 20).getARGB(), background.getARGB());
    EXPECT_EQ (image.getPixelAt (1070, 300).getARGB(), background.getARGB());
    // A spot of the plot between grid lines, away from the 0 dB line.
    const int x = juce::roundToInt (graph->getAxes().frequencyToX (150.0f)) + 3;
    EXPECT_EQ (image.getPixelAt (x, 120).getARGB(), plotFill.getARGB());
    EXPECT_FALSE (graph->getFrame().isBackgroundDirty());
}

TEST_F (PaintFixture, TheZeroDecibelLineIsTheAccent)
{
    const auto image = draw();
    const auto line = image.getPixelAt (400, juce::roundToInt (graph->getAxes().gainToY (0.0f)));
    EXPECT_GT (line.getRed(), line.getBlue() + 60);
    EXPECT_GT (line.getRed(), plotFill.getRed() + 60);
}

TEST_F (PaintFixture, TheWaitingTextShowsUntilTheFirstMeasurement)
{
    const auto plot = graph->getAxes().getPlotArea();
    // The right half of the text, above the 0 dB line and clear of the band dots on it.
    const int zero = juce::roundToInt (graph->getAxes().gainToY (0.0f));
    const juce::Rectangle<int> centre (plot.getCentreX() + 10, zero - 8, 70, 7);
    EXPECT_GT (lightPixels (draw(), centre, 0.25f), 20);

    response.assign (4096, 4.0); // +12 dB, far from the centre
    graph->refreshCurve();
    EXPECT_EQ (lightPixels (draw(), centre, 0.25f), 0);
}

TEST_F (PaintFixture, AFlatBandDrawsNothingAndABoostedBandFillsInItsColour)
{
    const auto flat = draw();
    t618test::setPlain (*source, ids::eq3FreqSldr, 2000.0f);
    t618test::setPlain (*source, ids::eq3GainSldr, 12.0f);
    graph->refreshCurve();
    const auto boosted = draw();

    const int x = juce::roundToInt (graph->getAxes().frequencyToX (2000.0f)) + 30;
    const int y = juce::roundToInt (graph->getAxes().gainToY (3.0f));
    EXPECT_EQ (flat.getPixelAt (x, y).getARGB(), plotFill.getARGB());
    const auto tint = boosted.getPixelAt (x, y);
    EXPECT_GT (tint.getGreen(), tint.getRed() + 10); // band 2's green
    EXPECT_GT (tint.getGreen(), plotFill.getGreen() + 20);
}

TEST_F (PaintFixture, ThePlotAboveTheCurvesShowsOnlyTheBackground)
{
    const auto flat = draw();
    t618test::setPlain (*source, ids::eq2GainSldr, 6.0f);
    t618test::setPlain (*source, ids::hpfSldr, 6.0f);
    t618test::setPlain (*source, ids::hpActvBtn, 1.0f);
    response.assign (4096, 1.5);
    graph->refreshCurve();
    const auto moved = draw();
    const auto plot = graph->getAxes().getPlotArea();
    const int top = juce::roundToInt (graph->getAxes().gainToY (12.0f));
    for (int y = plot.getY() + 2; y < top; y += 3)
        for (int x = plot.getX() + 40; x < plot.getRight() - 40; x += 7)
            ASSERT_EQ (moved.getPixelAt (x, y).getARGB(), flat.getPixelAt (x, y).getARGB()) << x << "," << y;
}

TEST_F (PaintFixture, TheTwentyKilohertzLabelOnlyBelowNyquist)
{
    const auto labels = graph->getAxes().getLabelArea();
    auto near20k = [&]
    {
        const int x = juce::roundToInt (graph->getAxes().frequencyToX (20000.0f));
        return juce::Rectangle<int> (x - 12, labels.getY(), 24, labels.getHeight());
    };
    EXPECT_GT (lightPixels (draw(), near20k(), 0.3f), 5);
    build (32000.0);
    flatten();
    const auto image = draw();
    // At 32 kHz 20 kHz lies beyond the axis; the last label is 10k.
    const int x10k = juce::roundToInt (graph->getAxes().frequencyToX (10000.0f));
    EXPECT_GT (lightPixels (image, { x10k - 12, labels.getY(), 24, labels.getHeight() }, 0.3f), 5);
    const int right = graph->getAxes().getPlotArea().getRight();
    EXPECT_EQ (lightPixels (image, { right - 10, labels.getY(), 10, labels.getHeight() }, 0.3f), 0);
}

// The analyser's level labels sit where its traces draw those levels: an impulse
// gives the same level in every bin, and at -20 dB its trace lies on the "-20".
TEST_F (PaintFixture, AnAnalyserLevelLiesOnItsLabel)
{
    core::globalGuiSettings().specTilt = 0;
    core::globalGuiSettings().specRes = 12;
    graph->syncSharedSettings();
    auto& analyser = graph->getAnalyser();
    analyser.stopTicking();
    analyser.setInputHidden (true);

    constexpr int n = 4096;
    juce::dsp::WindowingFunction<float> window ((size_t) n, juce::dsp::WindowingFunction<float>::blackmanHarris, true);
    std::vector<float> impulse ((size_t) n, 1.0f);
    window.multiplyWithWindowingTable (impulse.data(), (size_t) n);
    const float height = 0.1f * (float) (n / 2) / impulse[n / 2]; // -20 dB in every bin
    std::fill (impulse.begin(), impulse.end(), 0.0f);
    impulse[n / 2] = height;
    juce::AudioBuffer<float> block (1, core::AnalyserTap::blockLength);
    for (int at = 0; at < n; at += core::AnalyserTap::blockLength)
    {
        block.copyFrom (0, 0, impulse.data() + at, core::AnalyserTap::blockLength);
        source->analyserOut().write (block);
    }
    source->blockStamp.stamp (juce::Time::getMillisecondCounter(), source->blockStamp.getBlockDurationMs());
    analyser.timerCallback();
    ASSERT_NEAR (analyser.getOutputChannel().getLastFrame()[100], -20.0f, 0.01f);
    const float traceY =
        (float) graph->getAxes().getPlotArea().getY() + analyser.getOutputChannel().getPath().getBounds().getCentreY();

    // The labels right of the plot, top to bottom: 0, -10, -20 ...
    const auto image = draw();
    const auto plot = graph->getAxes().getPlotArea();
    std::vector<std::pair<int, int>> labels; // rows [first, last] of each label's ink
    for (int y = plot.getY() - 8; y < plot.getBottom() + 8; ++y)
    {
        bool ink = false;
        for (int x = plot.getRight() + 2; x < image.getWidth() && ! ink; ++x)
            ink = image.getPixelAt (x, y).getBrightness() > 0.25f;
        if (ink && ! labels.empty() && labels.back().second == y - 1)
            labels.back().second = y;
        else if (ink)
            labels.push_back ({ y, y });
    }
    ASSERT_GE (labels.size(), 3u);
    EXPECT_NEAR (0.5f * (float) (labels[2].first + labels[2].second), traceY, 2.0f);
}

// The curve's level labels lie inside the plot, where the analyser's traces pass:
// traces full of signal leave every label's ink as it is over an empty plot.
TEST_F (PaintFixture, TheLevelLabelsStayReadableOverTheTraces)
{
    auto& analyser = graph->getAnalyser();
    analyser.stopTicking();
    const auto quiet = draw();

    // Loud noise: both traces near the top of the plot everywhere.
    juce::Random random (7);
    juce::AudioBuffer<float> block (1, core::AnalyserTap::blockLength);
    for (int at = 0; at < 4096; at += core::AnalyserTap::blockLength)
    {
        for (int i = 0; i < block.getNumSamples(); ++i)
            block.setSample (0, i, random.nextFloat() * 2.0f - 1.0f);
        source->analyserIn().write (block);
        source->analyserOut().write (block);
    }
    source->blockStamp.stamp (juce::Time::getMillisecondCounter(), source->blockStamp.getBlockDurationMs());
    analyser.timerCallback();
    ASSERT_LT (analyser.getOutputChannel().getPath().getBounds().getY(), 80.0f);
    const auto loud = draw();
    {
        juce::FileOutputStream o (juce::File ("/tmp/display_loud.png"));
        o.setPosition (0);
        o.truncate();
        juce::PNGImageFormat().writeImageToStream (loud, o);
    }

    const float s = graph->getAxes().getScale();
    const auto plot = graph->getAxes().getPlotArea();
    const int boxW = juce::roundToInt (40.0f * s), boxH = juce::roundToInt (12.0f * s);
    for (int level = -24; level <= 24; level += 6)
    {
        const juce::Rectangle<int> box (
            plot.getRight() - boxW, juce::roundToInt (graph->getAxes().gainToY ((float) level)) - boxH / 2, boxW, boxH);
        // The label's (orange) ink: the columns it takes away from its own grid line,
        // which is orange at 0 dB.
        auto isInk = [] (juce::Colour c) { return c.getRed() >= c.getBlue() + 60; };
        const int lineRow = juce::roundToInt (graph->getAxes().gainToY ((float) level));
        int left = box.getRight(), right = box.getX();
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                if (std::abs (y - lineRow) > 1 && isInk (quiet.getPixelAt (x, y)))
                    left = std::min (left, x), right = std::max (right, x + 1);
        int ink = 0, changed = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = left; x < right; ++x)
            {
                const auto a = quiet.getPixelAt (x, y), b = loud.getPixelAt (x, y);
                if (! isInk (a))
                    continue;
                ++ink;
                if (! t618test::sameColour (a, b, 8))
                    ++changed;
            }
        EXPECT_GT (ink, 5) << level << " dB";
        EXPECT_EQ (changed, 0) << level << " dB";
    }
}

// In the keys mode at the editor's size every C of the strip is named on its key.
TEST_F (PaintFixture, TheKeysNameEveryOctave)
{
    core::globalGuiSettings().pianoOn = true;
    graph->syncSharedSettings();
    const auto image = draw();
    for (int note = 24; note <= 120; note += 12)
    {
        const auto key = graph->getAxes().keyArea (note).getSmallestIntegerContainer();
        // The lower part of the key, below the black keys: the name's dark ink on the white key.
        const auto lower = key.withTrimmedTop (key.getHeight() / 2).reduced (2, 1);
        int dark = 0;
        for (int y = lower.getY(); y < lower.getBottom(); ++y)
            for (int x = lower.getX(); x < lower.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() < 0.25f)
                    ++dark;
        EXPECT_GT (dark, 4) << gui::noteName (note);
    }
}

/** A pixel scale the display is drawn at. */
struct PixelScale
{
    float scale;
};

inline void PrintTo (const PixelScale& c, std::ostream* os)
{
    *os << "PixelScale " << c.scale;
}

/** The display drawn with the process's look as the default, as the editor sets it:
    its face (Inter), not the system's, sizes the letters. */
class OctaveNames : public PaintFixture, public ::testing::WithParamInterface<PixelScale>
{
protected:
    void SetUp() override
    {
        look = gui::FontLookAndFeel::getShared();
        juce::LookAndFeel::setDefaultLookAndFeel (look.get());
        PaintFixture::SetUp();
    }

    void TearDown() override
    {
        PaintFixture::TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        look.reset();
        juce::Typeface::clearTypefaceCache();
    }

    std::shared_ptr<gui::FontLookAndFeel> look;
};

// At the reference size every C of the strip is named in letters at least 8 pixels
// tall (16 at twice the pixel scale), with a clear pixel of the key colour all round:
// no gap between the keys and no black key runs through or touches a name.
TEST_P (OctaveNames, StandEightPixelsTallClearOfTheKeyGaps)
{
    const float p = GetParam().scale;
    core::globalGuiSettings().pianoOn = true;
    graph->syncSharedSettings();
    const auto image = draw (p);
    const auto& axes = graph->getAxes();
    ASSERT_FLOAT_EQ (axes.getScale(), 1.0f);
    const auto strip = axes.getLabelArea();

    // The columns of the gaps: between two white keys, a pixel wide, and a pixel of
    // blending either side.
    std::vector<bool> gapColumn ((size_t) image.getWidth(), false);
    for (int n = axes.lowestNote() + 1; n <= axes.highestNote(); ++n)
        if (! gui::isBlackKey (n) && ! gui::isBlackKey (n - 1))
            for (int x = (int) std::floor (p * (axes.keyArea (n).getX() - 0.5f)) - 1;
                 x <= (int) std::ceil (p * (axes.keyArea (n).getX() + 0.5f)); ++x)
                if (x >= 0 && x < image.getWidth())
                    gapColumn[(size_t) x] = true;
    float blackBottom = 0.0f;
    for (int n = axes.lowestNote(); n <= axes.highestNote(); ++n)
        if (gui::isBlackKey (n))
            blackBottom = std::max (blackBottom, axes.keyArea (n).getBottom());

    const auto dark = [&image] (int x, int y) { return image.getPixelAt (x, y).getBrightness() < 0.3f; };
    int named = 0;
    for (int note = (axes.lowestNote() + 11) / 12 * 12; note <= axes.highestNote(); note += 12)
    {
        // Below the black keys, around the C's key: the name's ink, found from its
        // dark pixels off the gaps' columns and whatever dark touches them there.
        const int centre = juce::roundToInt (p * axes.keyArea (note).getCentreX());
        const int half = juce::roundToInt (12.0f * p);
        const juce::Rectangle<int> search ({ centre - half, (int) std::ceil (p * blackBottom) },
                                           { centre + half + 1, (int) std::floor (p * (float) strip.getBottom()) });
        std::vector<juce::Point<int>> open;
        std::set<std::pair<int, int>> seen;
        for (int y = search.getY(); y < search.getBottom(); ++y)
            for (int x = search.getX(); x < search.getRight(); ++x)
                if (! gapColumn[(size_t) x] && dark (x, y))
                    open.push_back ({ x, y });
        juce::Rectangle<int> ink;
        while (! open.empty())
        {
            const auto at = open.back();
            open.pop_back();
            if (! search.contains (at) || ! dark (at.x, at.y) || ! seen.insert ({ at.x, at.y }).second)
                continue;
            ink = ink.isEmpty() ? juce::Rectangle<int> (at.x, at.y, 1, 1)
                                : ink.getUnion (juce::Rectangle<int> (at.x, at.y, 1, 1));
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    open.push_back (at.translated (dx, dy));
        }
        ASSERT_FALSE (ink.isEmpty()) << gui::noteName (note) << " is not named";
        ++named;
        EXPECT_GE (ink.getHeight(), juce::roundToInt (8.0f * p)) << gui::noteName (note);

        // The pixel ring round the ink is the key colour: nothing dark touches it.
        int darkAround = 0;
        const auto ring = ink.expanded (1);
        for (int y = ring.getY(); y < ring.getBottom(); ++y)
            for (int x = ring.getX(); x < ring.getRight(); ++x)
                if (! ink.contains (x, y) && dark (x, y))
                    ++darkAround;
        EXPECT_EQ (darkAround, 0) << gui::noteName (note) << ": a gap or a black key runs through its name";
    }
    EXPECT_GE (named, 10);
}

INSTANTIATE_TEST_SUITE_P (Table, OctaveNames, ::testing::Values (PixelScale { 1.0f }, PixelScale { 2.0f }),
                          t618test::PrintedName());

// WCAG 2: the relative luminance of an opaque colour, and the contrast of two.
double luminance (juce::Colour c)
{
    auto linear = [] (juce::uint8 v)
    {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow ((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
}

double contrastRatio (juce::Colour a, juce::Colour b)
{
    const double la = luminance (a), lb = luminance (b);
    return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
}

/** How a label reads on the pixels it is drawn over, in an area that holds only the
    label and its background: the commonest colour there is the background, the one
    that stands farthest from it is the label's ink. */
double inkContrast (const juce::Image& image, juce::Rectangle<int> area, int skipRow)
{
    std::map<juce::uint32, int> counts;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ++counts[image.getPixelAt (x, y).getARGB()];
    if (counts.empty())
        return 1.0;
    const auto common = std::max_element (counts.begin(), counts.end(),
                                          [] (const auto& a, const auto& b) { return a.second < b.second; });
    const juce::Colour under (common->first);
    double best = 1.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        if (std::abs (y - skipRow) > 1)
            for (int x = area.getX(); x < area.getRight(); ++x)
                best = std::max (best, contrastRatio (image.getPixelAt (x, y), under));
    return best;
}

/** Where a label lies with nothing but its background, but for the row of a grid
    line through it. */
struct LabelArea
{
    juce::String text;
    juce::Rectangle<int> area;
    int lineRow = -10;
};
using LabelAreas = std::vector<LabelArea>;

/** A kind of label, and where each of its texts lies. */
struct LabelKind
{
    const char* name;
    bool piano;
    float range;
    LabelAreas (*areas) (const gui::PlotAxes&);
};

inline void PrintTo (const LabelKind& k, std::ostream* os)
{
    *os << k.name;
}

LabelAreas frequencyLabelAreas (const gui::PlotAxes& axes)
{
    const auto labels = axes.getLabelArea();
    const int w = juce::roundToInt (40.0f * axes.getScale());
    LabelAreas areas;
    for (float f : { 20.0f, 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f, 20000.0f })
        areas.push_back (
            { juce::String (f) + " Hz",
              { juce::roundToInt (axes.frequencyToX (f)) - w / 2, labels.getY(), w, labels.getHeight() } });
    return areas;
}

LabelAreas analyserScaleAreas (const gui::PlotAxes& axes)
{
    const auto plot = axes.getPlotArea();
    const float s = axes.getScale();
    const int h = juce::roundToInt (12.0f * s), x = plot.getRight() + juce::roundToInt (3.0f * s);
    const float floorDb = gui::getAnalyserFloor();
    LabelAreas areas;
    for (float level = 0.0f; level >= floorDb - 0.01f; level -= 10.0f)
    {
        const float y = (float) plot.getBottom() - (float) plot.getHeight() * (level - floorDb) / -floorDb;
        areas.push_back ({ juce::String (level) + " dB", { x, juce::roundToInt (y) - h / 2, axes.getWidth() - x, h } });
    }
    return areas;
}

LabelAreas curveLevelAreas (const gui::PlotAxes& axes)
{
    LabelAreas areas;
    const int n = axes.getLevelStepCount();
    for (int i = -n; i <= n; ++i)
    {
        const float level = (float) i * axes.getLevelStep();
        areas.push_back ({ juce::String (level) + " dB", gui::OverlayPainter::levelLabelBox (axes, level),
                           juce::roundToInt (axes.gainToY (level)) });
    }
    return areas;
}

LabelAreas octaveNameAreas (const gui::PlotAxes& axes)
{
    // Below the black keys and inside the C's own white key: its fill and the name's ink.
    LabelAreas areas;
    const int firstC = (axes.lowestNote() + 11) / 12 * 12;
    for (int note = firstC; note <= axes.highestNote(); note += 12)
    {
        const auto key = axes.keyArea (note);
        const int top = (int) std::ceil (key.getY() + 0.6f * key.getHeight()) + 1;
        const auto whole = key.getSmallestIntegerContainer();
        areas.push_back ({ gui::noteName (note), juce::Rectangle<int> (whole.getX() + 2, top, whole.getWidth() - 4,
                                                                       whole.getBottom() - 1 - top) });
    }
    return areas;
}

class LabelContrast : public PaintFixture, public ::testing::WithParamInterface<LabelKind>
{
};

// Every label reads at the default size: its ink stands at least 4.5 : 1 (the WCAG
// measure for text) from the pixels it is drawn on.
TEST_P (LabelContrast, EveryLabelReadsOnWhatLiesUnderIt)
{
    core::globalGuiSettings().pianoOn = GetParam().piano;
    graph->syncSharedSettings();
    graph->setRange (GetParam().range);
    const auto image = draw();
    const auto& axes = graph->getAxes();
    for (const auto& label : GetParam().areas (axes))
    {
        ASSERT_FALSE (label.area.isEmpty()) << label.text;
        EXPECT_GE (inkContrast (image, label.area, label.lineRow), 4.5) << label.text;
    }
}

INSTANTIATE_TEST_SUITE_P (Table, LabelContrast,
                          ::testing::Values (LabelKind { "FrequencyLabels", false, 12.0f, frequencyLabelAreas },
                                             LabelKind { "AnalyserScale", false, 12.0f, analyserScaleAreas },
                                             LabelKind { "CurveLevels", false, 12.0f, curveLevelAreas },
                                             LabelKind { "OctaveNames", true, 12.0f, octaveNameAreas }),
                          t618test::PrintedName());

/** A range of the curve and a kind of strip under the plot. */
struct StripCase
{
    int range;
    bool piano;
};

inline void PrintTo (const StripCase& c, std::ostream* os)
{
    *os << "Range " << c.range << (c.piano ? " keys" : " frequencies");
}

class StripsAroundThePlot : public PaintFixture, public ::testing::WithParamInterface<StripCase>
{
};

// What the plot draws stays inside it: the strip under it (frequency labels or keys)
// and the gap above it show the still background alone, at every range, also where
// a level label sits at the plot's edge.
TEST_P (StripsAroundThePlot, NothingOfThePlotCoversThem)
{
    core::globalGuiSettings().pianoOn = GetParam().piano;
    graph->syncSharedSettings();
    graph->setRange ((float) GetParam().range);
    const auto image = draw();
    gui::PlotBackground bare;
    bare.draw (graph->getAxes(), GetParam().piano, 1.0f);
    ASSERT_EQ (bare.getImage().getBounds(), image.getBounds());

    const auto plot = graph->getAxes().getPlotArea();
    const int headerBottom = graph->getAxes().getHeaderArea().getBottom();
    int covered = 0;
    juce::Rectangle<int> where;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        if (y >= plot.getY() && y < plot.getBottom())
            continue;
        if (y < headerBottom)
            continue;
        for (int x = 0; x < image.getWidth(); ++x)
            if (! t618test::sameColour (image.getPixelAt (x, y), bare.getImage().getPixelAt (x, y)))
            {
                ++covered;
                where = where.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                        : where.getUnion (juce::Rectangle<int> (x, y, 1, 1));
            }
    }
    EXPECT_EQ (covered, 0) << "within " << where.toString();
}

INSTANTIATE_TEST_SUITE_P (Table, StripsAroundThePlot,
                          ::testing::Values (StripCase { 3, false }, StripCase { 6, false }, StripCase { 12, false },
                                             StripCase { 26, false }, StripCase { 3, true }, StripCase { 12, true }),
                          t618test::PrintedName());

// The first time the window widens to show the display, the analyser's traces appear
// in a picture that held none: what the window shows after the repaints it was
// asked for is every pixel of the display as a fresh rendering draws it.
TEST_F (PaintFixture, AfterWideningTheWindowShowsTheWholeDisplay)
{
    host.setVisible (true);
    auto& screen = t618test::ScreenImage::attachTo (host);
    graph->setPlotShown (false);
    graph->setBounds (0, 0, 0, 0); // the narrow layout has no room for it
    screen.refresh();

    graph->setBounds (0, 0, t618test::wideWidth, t618test::referenceHeight);
    graph->setPlotShown (true);
    auto& analyser = graph->getAnalyser();
    analyser.stopTicking();
    screen.refresh();

    for (int tick = 0; tick < 6; ++tick)
    {
        playNoiseFrame();
        screen.refresh();
    }
    expectScreenAsFresh (screen);
}

// The window goes from its smallest size to its largest (after a change of the host's
// scale, or at the same scale) and is repainted before the analyser's next frame: the
// traces are drawn at the new size from the spectra of the old one, whose areas then
// end below the image on the right, and the frames after it draw them in at the new
// size. What the window shows is every pixel of the display as a fresh rendering draws it.
struct ResizeCase
{
    const char* name;
    float scaleBefore;
};

void PrintTo (const ResizeCase& c, std::ostream* out)
{
    *out << c.name;
}

class TracesAfterAResize : public PaintFixture, public ::testing::WithParamInterface<ResizeCase>
{
};

TEST_P (TracesAfterAResize, TheWindowShowsTheWholeDisplay)
{
    const juce::Rectangle<int> smallest (0, 0, 360, 227), largest (0, 0, 1129, 712); // 546 x 344, 1712 x 1080
    host.setVisible (true);
    host.setSize (smallest.getWidth(), smallest.getHeight());
    graph->setBounds (smallest);
    graph->getAnalyser().stopTicking();
    auto* screen = &t618test::ScreenImage::attachTo (host, GetParam().scaleBefore);
    host.repaint();
    for (int tick = 0; tick < 3; ++tick)
    {
        playNoiseFrame();
        screen->refresh();
    }

    screen = &t618test::ScreenImage::attachTo (host, 1.0f);
    host.setSize (largest.getWidth(), largest.getHeight());
    graph->setBounds (largest);
    host.repaint();
    screen->refresh();
    for (int tick = 0; tick < 3; ++tick)
    {
        playNoiseFrame();
        screen->refresh();
    }
    expectScreenAsFresh (*screen);
}

INSTANTIATE_TEST_SUITE_P (Table, TracesAfterAResize,
                          ::testing::Values (ResizeCase { "AtTheSameScale", 1.0f },
                                             ResizeCase { "AfterTheScaleWentFromTwoToOne", 2.0f }),
                          [] (const ::testing::TestParamInfo<ResizeCase>& c) { return std::string (c.param.name); });

// At scale 1 the frame is copied into the window pixel for pixel, and a frame of the
// traces is repainted as the few rectangles round its changed strips: side by side,
// not overlapping, which the window would cut into slivers of a few pixels, each row
// of each one more copy.
TEST_F (PaintFixture, ATracesFrameAtScaleOneRepaintsItsStripsApart)
{
    auto& screen = showWide();
    for (int tick = 0; tick < 8; ++tick)
    {
        playNoiseFrame();
        screen.refresh();
        if (tick < 2)
            continue; // the first frames draw the traces whole
        EXPECT_GT (screen.getLastRectangles(), 0) << "frame " << tick;
        EXPECT_LE (screen.getLastRectangles(), gui::SpectrumAnalyserComponent::maxRepaintRectangles)
            << "frame " << tick;
    }
    expectScreenAsFresh (screen);
}

// Where a repaint reaches beyond the traces' strips (the readout's box, a window over
// the display), the window shows the frame there as it stands, pixel for pixel, for
// every shape the rest of the clip takes.
struct BeyondStripsCase
{
    const char* name;
    std::vector<juce::Rectangle<int>> areas; // in the display, asked together with a frame's strips
};

void PrintTo (const BeyondStripsCase& c, std::ostream* out)
{
    *out << c.name;
}

class RepaintBeyondTheStrips : public PaintFixture, public ::testing::WithParamInterface<BeyondStripsCase>
{
};

TEST_P (RepaintBeyondTheStrips, ShowsTheFrameThereAsItIs)
{
    auto& screen = showWide();
    for (int tick = 0; tick < 3; ++tick)
    {
        playNoiseFrame();
        screen.refresh();
    }
    // A frame's strips, and the areas asked of the window beside them.
    playNoiseFrame (0.3f);
    for (const auto& area : GetParam().areas)
        graph->repaint (area);
    const auto shown = screen.refresh();
    const auto frame = draw(); // the whole frame, copied as it stands
    for (const auto& area : GetParam().areas)
    {
        const auto inside = area.getIntersection (graph->getLocalBounds());
        int differing = 0;
        for (int y = inside.getY(); y < inside.getBottom(); ++y)
            for (int x = inside.getX(); x < inside.getRight(); ++x)
                differing += shown.getPixelAt (x, y) != frame.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << area.toString();
    }
}

INSTANTIATE_TEST_SUITE_P (
    Table, RepaintBeyondTheStrips,
    ::testing::Values (
        BeyondStripsCase { "OneBoxInThePlot", { { 300, 120, 180, 24 } } },
        BeyondStripsCase { "SeveralBoxesApart", { { 40, 30, 60, 20 }, { 500, 200, 90, 40 }, { 900, 60, 33, 17 } } },
        BeyondStripsCase { "OverlappingBoxes", { { 200, 100, 120, 80 }, { 260, 140, 120, 80 } } },
        BeyondStripsCase { "TheWholeHeader", { { 0, 0, t618test::wideWidth, 30 } } },
        BeyondStripsCase { "PartlyOutsideTheDisplay",
                           { { -20, -10, 80, 60 }, { t618test::wideWidth - 30, 300, 90, 50 } } },
        BeyondStripsCase { "TheWholeDisplay", { { 0, 0, t618test::wideWidth, t618test::referenceHeight } } }),
    [] (const ::testing::TestParamInfo<BeyondStripsCase>& c) { return std::string (c.param.name); });

// With the pointer over the plot the readout names the analyser's peak near it, and
// follows the traces as they move: what the window shows after the repaints it was
// asked for is the display as a fresh rendering draws it.
TEST_F (PaintFixture, TheReadoutFollowsTheTracesOnTheScreen)
{
    host.setVisible (true);
    auto& screen = t618test::ScreenImage::attachTo (host);
    graph->getAnalyser().stopTicking();
    const juce::Point<float> pointer (graph->getAxes().frequencyToX (700.0f), graph->getAxes().gainToY (-14.0f));
    graph->mouseMove (at (pointer));
    ASSERT_TRUE (graph->getOverlay().isPointerInPlot());
    ASSERT_LT (graph->getPointer().getHoveredBand(), 0);
    screen.refresh();
    int peaks = 0;
    for (int tick = 0; tick < 12; ++tick)
    {
        playNoiseFrame (tick % 4 == 3 ? 0.05f : 1.0f);
        screen.refresh();
        float x = 0.0f, y = 0.0f, db = 0.0f;
        peaks += graph->getAnalyser().findPeakNear (pointer.x - 16.0f, 24.0f, x, y, db) ? 1 : 0;
    }
    EXPECT_GT (peaks, 0) << "a peak was named";
    expectScreenAsFresh (screen);
}

// Numbers that change every frame cannot be read: the readout looks for the peak
// again at every third frame of the traces, and at once when the pointer moves; what
// it shows between is what the screen shows too.
TEST_F (PaintFixture, TheReadoutNamesThePeakEveryThirdFrameAndAtOnceForThePointer)
{
    host.setVisible (true);
    auto& screen = t618test::ScreenImage::attachTo (host);
    auto& readout = graph->getOverlay();
    graph->getAnalyser().stopTicking();
    playNoiseFrame();
    const juce::Point<float> pointer (graph->getAxes().frequencyToX (700.0f), graph->getAxes().gainToY (-14.0f));
    graph->mouseMove (at (pointer));
    screen.refresh();

    std::vector<juce::String> texts { readout.getText() };
    for (int frame = 0; frame < 3 * gui::ReadoutOverlay::framesPerPeak; ++frame)
    {
        playNoiseFrame (frame % 2 == 0 ? 0.02f : 1.0f); // the peak's level jumps every frame
        screen.refresh();
        texts.push_back (readout.getText());
    }
    int changes = 0;
    for (size_t i = 1; i < texts.size(); ++i)
    {
        if (texts[i] == texts[i - 1])
            continue;
        ++changes;
        EXPECT_EQ (i % gui::ReadoutOverlay::framesPerPeak, 1u) << "changed at frame " << i << ": " << texts[i];
    }
    EXPECT_GE (changes, 2) << "the readout follows the traces";
    expectScreenAsFresh (screen);

    const auto before = readout.getText();
    graph->mouseMove (at (pointer.translated (40.0f, 0.0f)));
    EXPECT_NE (readout.getText().upToFirstOccurrenceOf ("   ", false, false),
               before.upToFirstOccurrenceOf ("   ", false, false))
        << "the frequency under the pointer reads at once";
    screen.refresh();
    expectScreenAsFresh (screen);
}

// The pointer leaving the display takes the readout with it: its crosshair, box and
// peak mark are painted over, whatever the traces repaint meanwhile.
TEST_F (PaintFixture, ThePointerLeavingTakesTheReadoutOffTheScreen)
{
    host.setVisible (true);
    auto& screen = t618test::ScreenImage::attachTo (host);
    graph->getAnalyser().stopTicking();
    playNoiseFrame();
    const juce::Point<float> pointer (graph->getAxes().frequencyToX (700.0f), graph->getAxes().gainToY (-14.0f));
    graph->mouseMove (at (pointer));
    ASSERT_TRUE (graph->getOverlay().isPointerInPlot());
    screen.refresh();
    graph->mouseExit (at ({ -40.0f, -40.0f }));
    EXPECT_FALSE (graph->getOverlay().isPointerInPlot());
    screen.refresh();
    expectScreenAsFresh (screen);
}

// The readout draws what the plain drawing calls draw: its crosshair, the peak's mark
// and its box with the values, over the display without it.
TEST_F (PaintFixture, TheReadoutDrawsWhatThePlainCallsDraw)
{
    auto& analyser = graph->getAnalyser();
    analyser.stopTicking();
    for (int tick = 0; tick < 4; ++tick)
        playNoiseFrame();
    const auto plot = graph->getAxes().getPlotArea();
    const juce::Point<float> pointer (graph->getAxes().frequencyToX (3000.0f), graph->getAxes().gainToY (-18.0f));
    graph->mouseMove (at ({ 5.0f, 5.0f }));
    auto expected = draw();
    graph->mouseMove (at (pointer));
    const auto actual = draw();

    {
        juce::Graphics g (expected);
        const float s = graph->getAxes().getScale();
        g.setColour (juce::Colour (0x40ffffff));
        const float cx = (float) juce::roundToInt (pointer.x) + 0.5f, cy = (float) juce::roundToInt (pointer.y) + 0.5f;
        g.drawLine (cx, (float) plot.getY(), cx, (float) plot.getBottom(), 1.0f);
        g.drawLine ((float) plot.getX(), cy, (float) plot.getRight(), cy, 1.0f);
        auto text = gui::formatFrequency (graph->getAxes().xToFrequency (pointer.x)) + "   "
                    + gui::formatGain (graph->getAxes().yToGain (pointer.y));
        float peakX = 0.0f, peakY = 0.0f, peakDb = 0.0f;
        ASSERT_TRUE (analyser.findPeakNear (pointer.x - (float) plot.getX(), 24.0f * s, peakX, peakY, peakDb));
        const float x = (float) plot.getX() + peakX, y = (float) plot.getY() + peakY, r = 4.5f * s;
        g.setColour (juce::Colour (0x40f2b134));
        g.fillEllipse (x - 2.0f * r, y - 2.0f * r, 4.0f * r, 4.0f * r);
        g.setColour (juce::Colour (0xfff2b134));
        g.drawEllipse (x - r, y - r, 2.0f * r, 2.0f * r, 1.5f * s);
        const float f = graph->getAxes().xToFrequency (x);
        text << "   " << juce::String::fromUTF8 ("\xe2\x96\xb2") << " " << gui::formatFrequency (f) << " "
             << gui::noteName (gui::nearestNote (f)) << " " << juce::String (juce::roundToInt (peakDb)) << " dB";
        g.setFont (juce::Font (11.0f * s));
        const int w = juce::roundToInt (g.getCurrentFont().getStringWidthFloat (text)) + juce::roundToInt (14.0f * s),
                  h = juce::roundToInt (18.0f * s);
        const juce::Rectangle<int> box (juce::roundToInt (pointer.x + 0.5f) + juce::roundToInt (12.0f * s),
                                        juce::roundToInt (pointer.y + 0.5f) - h - juce::roundToInt (10.0f * s), w, h);
        ASSERT_TRUE (plot.contains (box));
        g.setColour (juce::Colour (0xe0202026));
        g.fillRoundedRectangle (box.toFloat(), 4.0f * s);
        g.setColour (juce::Colour (0xffe8e8e8));
        g.drawFittedText (text, box, juce::Justification::centred, 1);
    }
    int differing = 0;
    for (int y = 0; y < actual.getHeight(); ++y)
        for (int x = 0; x < actual.getWidth(); ++x)
            differing += actual.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);
}

TEST_F (PaintFixture, ASwitchedOffBandHoldingGainGlowsOrange)
{
    t618test::setPlain (*source, ids::eq2FreqSldr, 300.0f);
    t618test::setPlain (*source, ids::eq2GainSldr, 6.0f);
    t618test::setPlain (*source, ids::eq2ActBtn, 0.0f);
    graph->refreshCurve();
    // Above the dot, off its dashed curve.
    auto probe = [this]
    {
        const auto dot = graph->getBands().getDot (1);
        return draw().getPixelAt (juce::roundToInt (dot.x), juce::roundToInt (dot.y - 16.0f));
    };
    const auto glow = probe();
    EXPECT_GT (glow.getRed(), glow.getGreen() + 15);

    t618test::setPlain (*source, ids::eq2GainSldr, 0.0f);
    graph->refreshCurve();
    const auto none = probe();
    EXPECT_LE (none.getRed(), none.getGreen() + 15);
}

TEST_F (PaintFixture, LayersAreCachedAtThePixelScaleAndRedrawnWhenDirty)
{
    const auto one = draw (1.0f);
    EXPECT_FALSE (graph->getFrame().areCurvesDirty());
    const auto two = draw (2.0f);
    EXPECT_EQ (two.getWidth(), 2184);
    // The same picture at twice the pixels: a spot of the plot keeps its colour.
    const int x = juce::roundToInt (graph->getAxes().frequencyToX (150.0f)) + 3;
    EXPECT_EQ (two.getPixelAt (2 * x, 240).getARGB(), one.getPixelAt (x, 120).getARGB());

    graph->setSampleRate (48000.0f);
    EXPECT_TRUE (graph->getFrame().isBackgroundDirty());
    draw();
    EXPECT_FALSE (graph->getFrame().isBackgroundDirty());
}

TEST_F (PaintFixture, DragRendersTheSamePictureAsAFreshDisplay)
{
    t618test::setPlain (*source, ids::eq3GainSldr, 6.0f);
    t618test::setPlain (*source, ids::eq1GainSldr, -4.0f);
    graph->refreshCurve();
    draw();
    // Drag band 2 somewhere and back to where a fresh display would draw it.
    const juce::Point<float> start (graph->getBands().getDot (2).x, graph->getBands().getDot (2).y);
    graph->mouseDown (at (start));
    graph->mouseDrag (at (start + juce::Point<float> (60.0f, -40.0f)));
    draw();
    graph->mouseUp (at (start + juce::Point<float> (60.0f, -40.0f)));
    graph->mouseMove (at ({ 5.0f, 5.0f })); // off the plot: no readout
    graph->getPointer().closeCard();
    graph->refreshCurve();
    const auto afterDrag = draw();

    gui::IRGraph fresh (*source, [this] { return response; });
    host.addAndMakeVisible (fresh);
    fresh.setBounds (0, 0, t618test::wideWidth, t618test::referenceHeight);
    fresh.refreshCurve();
    const auto freshImage = fresh.createComponentSnapshot (fresh.getLocalBounds(), true, 1.0f);
    const auto plot = graph->getAxes().getPlotArea();
    int differing = 0;
    for (int y = plot.getY(); y < plot.getBottom() - 30; y += 2)
        for (int x = plot.getX(); x < plot.getRight(); x += 2)
            if (afterDrag.getPixelAt (x, y).getARGB() != freshImage.getPixelAt (x, y).getARGB())
                ++differing;
    EXPECT_EQ (differing, 0);
}
} // namespace
