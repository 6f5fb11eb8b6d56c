// What the generated pictures show, checked by pixels against the layout the
// panel uses: overlays, handles on their hit curves, knobs that turn.

#include "common/TestNames.h"
#include "panel/BandOverlays.h"
#include "panel/HitCurves.h"
#include "panel/PanelLayout.h"
#include "panel/PanelSlider.h"
#include "panel/PanelTestSupport.h"
#include "panel/SliderLAF.h"
#include "resources/Resources.h"

#include <gtest/gtest.h>

namespace
{
namespace res = t618::resources;
namespace PL = t618::gui::PanelLayout;
namespace HC = t618::gui::HitCurves;
using t618::gui::PanelSlider;
using t618::gui::LAFs::SliderLAF;

// The layout has its own plain struct; the checks need JUCE's rectangle for its centre and for
// contains.
juce::Rectangle<int> rectOf (const PL::DesignRect& r)
{
    return { r.x, r.y, r.w, r.h };
}

using t618::gui::BandOverlays::visibleBox;

struct OverlayCase
{
    int band;
    const char* data;
    // Refers to the constant beside the picture data, which lives as long as the program. The case
    // can be copied but not assigned.
    const int& size;
};

inline void PrintTo (const OverlayCase& c, std::ostream* os)
{
    *os << "band " << c.band;
}

class BandOverlay : public ::testing::TestWithParam<OverlayCase>
{
};

// Compares the box around the overlay's visible pixels with the centres of controls. Since only
// centres are probed, an overlay may still touch the edge of a neighbouring control.
TEST_P (BandOverlay, IsTransparentOutsideItsBand)
{
    const auto& c = GetParam();
    const auto overlay = res::cachedImage (c.data, c.size);
    const auto box = visibleBox (overlay);
    // An empty box contains no point, so on a blank picture all the checks for uncovered controls
    // would pass without meaning.
    ASSERT_FALSE (box.isEmpty());
    const auto& own = PL::bands[c.band];
    for (const auto& r : { own.onSwitch, own.gain, own.frequency, own.shape, own.stepSwitch })
        EXPECT_TRUE (box.contains (rectOf (r).getCentre())) << "band " << c.band;
    for (int other = 0; other < PL::numBands; ++other)
    {
        if (other == c.band)
            continue;
        // The bands overlap in their outer parts or not without notice here; what counts is that
        // another band's frequency and gain stay clear.
        for (const auto& r : { PL::bands[other].frequency, PL::bands[other].gain })
            EXPECT_FALSE (box.contains (rectOf (r).getCentre())) << "band " << c.band << " covers band " << other;
    }
    for (const auto& r : { PL::mix, PL::voicing, PL::lowPass, PL::highPass, PL::tremorGain, PL::levelReadout })
        EXPECT_FALSE (box.contains (rectOf (r).getCentre()));
}

// Bands and pictures are numbered in opposite directions: band 0 uses xOVER4 and band 3 uses
// xOVER1.
INSTANTIATE_TEST_SUITE_P (Bands, BandOverlay,
                          ::testing::Values (OverlayCase { 0, res::xOVER4_png, res::xOVER4_pngSize },
                                             OverlayCase { 1, res::xOVER3_png, res::xOVER3_pngSize },
                                             OverlayCase { 2, res::xOVER2_png, res::xOVER2_pngSize },
                                             OverlayCase { 3, res::xOVER1_png, res::xOVER1_pngSize }),
                          t618test::PrintedName());

// Ties a look type to the control's place in the layout and to the hit curve that takes its
// clicks.
struct FaderCase
{
    int type;
    PL::DesignRect rect;
    int curve;
    bool leftToRight; // the Tremor gain; the others rise with the value
};

class FaderHandle : public ::testing::TestWithParam<FaderCase>
{
};

// Renders the slider twice, once with the handle at the probed point and once with it moved away.
// A pixel that differs between the two belongs to the moving handle, not to fixed artwork.
TEST_P (FaderHandle, IsDrawnWhereTheHitCurveTakesTheClick)
{
    const auto& c = GetParam();
    juce::Component parent;
    parent.setSize (PL::designWidth / 2, PL::designHeight / 2);
    SliderLAF look (c.type);
    PanelSlider slider;
    // Declared after both the slider and the look, so it is destroyed first, while both still
    // exist.
    t618test::ScopedLook scoped (slider, look);
    parent.addAndMakeVisible (slider);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setRange (0.0, 1.0);
    // Placed at 0, 0 in its layout size, so a pixel of the rendered picture is also a local
    // position for hitTest.
    slider.setBounds (0, 0, c.rect.w, c.rect.h);
    // The shape and the curve have to be set before hitTest is asked below, which is meant to
    // judge by this curve.
    slider.hitShape = PanelSlider::curve;
    slider.curveIndex = c.curve;
    look.setImageBounds ((float) c.rect.w, (float) c.rect.h, 0, 0, 0, 0);
    // A text that changes with the value could alter the probed pixel and pass for the handle.
    look.setValueTextShown (false);

    for (const double position : { 0.0, 0.5, 1.0 })
    {
        // The curve's ends are the edges of its clickable band; probe just inside them, under the handle.
        const float t = juce::jlimit (0.04f, 0.96f, c.leftToRight ? (float) position : 1.0f - (float) position);
        // Rising faders run against the curve: position 1 gives t = 0, moved in to 0.04, and
        // position 0 gives 0.96. The Tremor gain takes the position as it is.
        const auto p = HC::pointAt (HC::curves[c.curve], t);
        // Curve points are fractions of the control's size, so width and height scale them to
        // pixels.
        const juce::Point<int> at ((int) (p.x * (float) c.rect.w), (int) (p.y * (float) c.rect.h));
        slider.setValue (position, juce::dontSendNotification);
        const auto here = t618test::render (slider).getPixelAt (at.x, at.y);
        // Moves the handle at least half the range away: 0.0 goes to 1.0, while 0.5 and 1.0 go to
        // 0.0.
        slider.setValue (position < 0.5 ? 1.0 : 0.0, juce::dontSendNotification);
        const auto away = t618test::render (slider).getPixelAt (at.x, at.y);
        EXPECT_EQ (here.getAlpha(), 255) << "type " << c.type << " at " << position;
        EXPECT_NE (here.getARGB(), away.getARGB())
            << "the handle is drawn there: type " << c.type << " at " << position;
        // The same pixel that shows the handle has to accept the click.
        EXPECT_TRUE (slider.hitTest (at.x, at.y)) << "type " << c.type << " at " << position;
    }
}

INSTANTIATE_TEST_SUITE_P (Faders, FaderHandle,
                          ::testing::Values (FaderCase { 5, PL::bands[0].gain, HC::bandGain, false },
                                             FaderCase { 6, PL::bands[1].gain, HC::bandGain, false },
                                             FaderCase { 7, PL::bands[2].gain, HC::bandGain, false },
                                             FaderCase { 8, PL::bands[3].gain, HC::bandGain, false },
                                             FaderCase { 10, PL::highPass, HC::filterFader, false },
                                             FaderCase { 11, PL::lowPass, HC::filterFader, false },
                                             FaderCase { 12, PL::tremorGain, HC::tremorGain, true }),
                          [] (const auto& test) { return "type" + std::to_string (test.param.type); });

struct RotaryCase
{
    const char* name;
    const char* data;
    const int& size;
    // Has to match the strip, because the picture is divided by this number to find a frame.
    int frames;
};

class RotaryStrip : public ::testing::TestWithParam<RotaryCase>
{
};

TEST_P (RotaryStrip, EveryFrameDiffersFromTheNext)
{
    const auto& c = GetParam();
    // Stops one frame early because each is compared with its successor. Two equal neighbours
    // would make the control stand still for a step.
    for (int i = 0; i + 1 < c.frames; ++i)
        EXPECT_FALSE (t618test::samePixels (t618test::stripFrame (c.data, c.size, c.frames, i),
                                            t618test::stripFrame (c.data, c.size, c.frames, i + 1)))
            << c.name << " frames " << i << " and " << i + 1;
}

// Forms the label, the data and the size from one name, so they cannot be mixed up between strips.
#define T618_ROTARY(name, frames)                 \
    RotaryCase                                    \
    {                                             \
#name, res::name, res::name##Size, frames \
    }
// The test name ends at the first underscore: KB1_png becomes KB1 and KNB_SCRW_png becomes KNB. A
// second strip starting with KNB_ would produce a duplicate name.
INSTANTIATE_TEST_SUITE_P (
    Strips, RotaryStrip,
    ::testing::Values (T618_ROTARY (KB1_png, 161), T618_ROTARY (KB4_png, 161), T618_ROTARY (KS1_png, 121),
                       T618_ROTARY (KS2_png, 121), T618_ROTARY (KM1_png, 131), T618_ROTARY (KM2_png, 131),
                       T618_ROTARY (KNB_SCRW_png, 140), T618_ROTARY (SL6L_png, 92), T618_ROTARY (SL7D_png, 91),
                       T618_ROTARY (SL8L_png, 54)),
    [] (const auto& test)
    { return juce::String (test.param.name).upToFirstOccurrenceOf ("_", false, false).toStdString(); });
#undef T618_ROTARY

struct LitDarkCase
{
    const char* name;
    const char* lit;
    const int& litSize;
    const char* dark;
    const int& darkSize;
    int frames;
};

class LitAndDark : public ::testing::TestWithParam<LitDarkCase>
{
};

TEST_P (LitAndDark, DifferClearly)
{
    const auto& c = GetParam();
    // One frame stands for the whole strip; with 91 frames it is number 45, counted from 0.
    const int middle = c.frames / 2;
    const auto lit = t618test::stripFrame (c.lit, c.litSize, c.frames, middle);
    const auto dark = t618test::stripFrame (c.dark, c.darkSize, c.frames, middle);
    int clearlyDifferent = 0, visible = 0;
    for (int y = 0; y < lit.getHeight(); ++y)
        for (int x = 0; x < lit.getWidth(); ++x)
        {
            const auto a = lit.getPixelAt (x, y), b = dark.getPixelAt (x, y);
            // Pixels transparent in both pictures are left out, so an empty margin does not water
            // down the share of differing ones.
            if (a.getAlpha() == 0 && b.getAlpha() == 0)
                continue;
            ++visible;
            const int d = std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
                          + std::abs (a.getBlue() - b.getBlue());
            // The sum over three channels runs from 0 to 765. A difference of 30 in each gives 90
            // and does not count; 31 in each gives 93 and does.
            clearlyDifferent += d > 90 ? 1 : 0;
        }
    // More than a twentieth has to differ: of 4000 visible pixels, at least 201. Two blank
    // pictures fail too, as 0 is not greater than 0.
    EXPECT_GT (clearlyDifferent, visible / 20) << c.name;
}

// The number picks both strips, so T618_PAIR (1, 72) compares SL1L_png with SL1D_png, each cut
// into 72 frames.
#define T618_PAIR(n, frames)                                                                                \
    LitDarkCase                                                                                             \
    {                                                                                                       \
        "SL" #n, res::SL##n##L_png, res::SL##n##L_pngSize, res::SL##n##D_png, res::SL##n##D_pngSize, frames \
    }
INSTANTIATE_TEST_SUITE_P (Strips, LitAndDark,
                          ::testing::Values (T618_PAIR (1, 72), T618_PAIR (2, 72), T618_PAIR (3, 72), T618_PAIR (4, 82),
                                             T618_PAIR (5, 92), T618_PAIR (6, 92), T618_PAIR (7, 91), T618_PAIR (8, 54),
                                             T618_PAIR (9, 54)),
                          [] (const auto& test) { return std::string (test.param.name); });
#undef T618_PAIR

TEST (Background, DarkPanelBehindEveryControl)
{
    // The controls are drawn over the background: under each, the panel is dark
    // enough for light legends and knobs to read.
    const auto background = res::cachedImage (res::_T618_background_png, res::_T618_background_pngSize);
    for (const auto& r : { PL::mix, PL::voicing, PL::outputGain, PL::bands[0].frequency, PL::bands[3].gain })
    {
        const auto c = rectOf (r).getCentre();
        // Brightness follows the strongest channel on a scale of 0 to 1, so below 0.3 no channel
        // exceeds 76 of 255. Layout positions are used directly as pixels of the background.
        EXPECT_LT (background.getPixelAt (c.x, c.y).getBrightness(), 0.3f);
    }
    // The readout's window is nearly black so its numbers stand out.
    const auto readout = rectOf (PL::levelReadout).getCentre();
    EXPECT_LT (background.getPixelAt (readout.x - 40, readout.y).getBrightness(), 0.05f);
}
} // namespace
