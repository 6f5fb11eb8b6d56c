/*
 * Checks how SliderLAF turns a slider position into a filmstrip frame, where it puts the value
 * box, how the value label fades, and what typed text can do to a parameter. Most tests draw a
 * PanelSlider through DrawnKnob and compare the picture with a frame cut straight from the strip
 * resource. The fade test calls the timer callbacks itself, so it counts ticks and does not depend
 * on elapsed time. A look is declared before the knob that uses it and so outlives it.
 */
#include "panel/SliderLAF.h"
#include "common/ReferenceSizes.h"
#include "common/StubProcessor.h"
#include "common/TestNames.h"
#include "panel/PanelSlider.h"
#include "panel/PanelTestSupport.h"
#include "resources/Resources.h"

#include <gtest/gtest.h>

namespace
{
namespace res = t618::resources;
using t618::gui::PanelSlider;
using t618::gui::LAFs::SliderLAF;

/** A rotary slider drawn by a look-and-feel at a size, inside a reference-sized parent. */
struct DrawnKnob
{
    DrawnKnob (SliderLAF& look, int w, int h) : scoped (slider, look)
    {
        // The parent's size matters as well as the knob's: the value box and its font are measured
        // from it.
        parent.setSize (t618test::narrowWidth, t618test::referenceHeight);
        parent.addAndMakeVisible (slider);
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setRange (0.0, 1.0);
        slider.setBounds (0, 0, w, h);
        look.setImageBounds ((float) w, (float) h, 0, 0, 0, 0);
    }
    juce::Image picture (double position)
    {
        // Set without notification, so drawing a position triggers no value listener.
        slider.setValue (position, juce::dontSendNotification);
        return t618test::render (slider);
    }
    juce::Component parent;
    PanelSlider slider;
    // Declared after the slider, so it is destroyed first, while the slider it refers to still
    // exists.
    t618test::ScopedLook scoped;
};

struct FrameCase
{
    int type;
    float position;
    int frame;
};

inline void PrintTo (const FrameCase& c, std::ostream* os)
{
    *os << "type " << c.type << " at " << c.position;
}

class KnobFrame : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P (KnobFrame, RoundsThePositionOverTheFrames)
{
    const auto& c = GetParam();
    SliderLAF look (c.type);
    // The frame is the position times the last frame index, rounded. Type 1 has 161 frames, so
    // 0.997 x 160 = 159.52 gives 160; type 19 has 140, so 0.5 x 139 = 69.5 gives 70.
    EXPECT_EQ (look.frameIndexFor (c.position), c.frame);
}

INSTANTIATE_TEST_SUITE_P (Table, KnobFrame,
                          ::testing::Values (FrameCase { 1, 0.0f, 0 }, FrameCase { 1, 0.5f, 80 },
                                             FrameCase { 1, 0.997f, 160 }, FrameCase { 1, 1.0f, 160 },
                                             FrameCase { 14, 0.0f, 0 }, FrameCase { 14, 0.5f, 1 },
                                             FrameCase { 14, 1.0f, 2 }, FrameCase { 19, 0.5f, 70 },
                                             FrameCase { 5, 0.5f, 46 }, FrameCase { 12, 0.5f, 45 }),
                          t618test::PrintedName());

struct StripCase
{
    int type;
    const char* data;
    // A reference to the resource's size, so it is read when the test uses it and not when the
    // table is built.
    const int& size;
    int frames;
    int width, height; // a slider size at which the frame lands on whole pixels
    // Picture row on which the frame's top lands. With -1 the frame's first row falls above the
    // picture and is not compared; with 13 the frame starts 13 rows down.
    int frameTop;
};

// Pastes Size onto the resource name, so the data and its length cannot come from different
// strips.
#define T618_STRIP(type, name, frames, w, h, top)           \
    StripCase                                               \
    {                                                       \
        type, res::name, res::name##Size, frames, w, h, top \
    }
const StripCase drawnStrips[] = {
    T618_STRIP (1, KB4_png, 161, 177, 220, -1), T618_STRIP (5, SL6L_png, 92, 124, 236, 0),
    T618_STRIP (9, KS1_png, 121, 100, 125, 13), T618_STRIP (14, PCT_mode_png, 3, 120, 42, 0),
    T618_STRIP (15, KM1_png, 131, 105, 140, 0), T618_STRIP (19, KNB_SCRW_png, 140, 70, 68, 0),
};
#undef T618_STRIP

class DrawnStrip : public ::testing::TestWithParam<StripCase>
{
};

TEST_P (DrawnStrip, TheKnobShowsTheGeneratedFrameOfItsPosition)
{
    const auto& c = GetParam();
    SliderLAF look (c.type);
    // Checked before any drawing, since the table's count is what cuts the expected frame out of
    // the strip.
    ASSERT_EQ (look.getFrameCount(), c.frames);
    DrawnKnob knob (look, c.width, c.height);
    for (const double position : { 0.0, 0.25, 0.5, 1.0 })
    {
        const int index = look.frameIndexFor ((float) position);
        const auto frame = t618test::stripFrame (c.data, c.size, c.frames, index);
        const auto picture = knob.picture (position);
        EXPECT_TRUE (t618test::showsFrame (picture, frame, c.frameTop)) << c.type << " at " << position;
        EXPECT_EQ (look.getImageArea().getWidth(), (float) c.width);
    }
}

INSTANTIATE_TEST_SUITE_P (Types, DrawnStrip, ::testing::ValuesIn (drawnStrips),
                          [] (const auto& test) { return "type" + std::to_string (test.param.type); });

TEST (SliderLAF, DarkStripsReplaceLitOnesOnlyWhereBothExist)
{
    SliderLAF gain (8);
    DrawnKnob knob (gain, 119, 194);
    const auto frame = [] (const char* data, int size) { return t618test::stripFrame (data, size, 72, 36); };
    // Lands exactly on frame 36 of 72, as 36/71 x 71 = 36, so no rounding is involved.
    const double middle = 36.0 / 71.0;
    EXPECT_TRUE (t618test::showsFrame (knob.picture (middle), frame (res::SL2L_png, res::SL2L_pngSize), 0));
    gain.setLit (false);
    EXPECT_TRUE (t618test::showsFrame (knob.picture (middle), frame (res::SL2D_png, res::SL2D_pngSize), 0));
    gain.setLit (true);
    EXPECT_TRUE (t618test::showsFrame (knob.picture (middle), frame (res::SL2L_png, res::SL2L_pngSize), 0));

    // Type 9 keeps its picture when unlit, whereas type 8 switches to its dark strip.
    SliderLAF mix (9);
    DrawnKnob other (mix, 100, 125);
    const auto before = other.picture (0.5);
    mix.setLit (false);
    EXPECT_TRUE (t618test::samePixels (other.picture (0.5), before));
}

TEST (SliderLAF, TypesWithoutAFilmstripDrawNothing)
{
    for (const int type : { 0, 20, -1 })
    {
        SliderLAF look (type);
        // The count is still 100 with no strip to show, so it cannot be used to tell whether a
        // type draws.
        EXPECT_EQ (look.getFrameCount(), 100);
        DrawnKnob knob (look, 100, 100);
        // The text box is taken away first, so that any pixel left would have to come from the
        // knob.
        knob.slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        look.setValueTextShown (false);
        EXPECT_TRUE (t618test::allTransparent (knob.picture (0.5))) << type;
    }
}

TEST (SliderLAF, ValueBoxSitsUnderTheKnobSizedByTheParent)
{
    SliderLAF look (9);
    DrawnKnob knob (look, 100, 125);
    knob.picture (0.5);
    const auto layout = look.getSliderLayout (knob.slider);
    EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (0, 0, 100, 125));
    // 0.2 x 372 = 74 wide, 0.025 x 689 = 17 high, its middle 0.0125 x 689 above the bottom.
    EXPECT_EQ (layout.textBoxBounds, juce::Rectangle<int> (50 - 37, (int) (125 - 0.0125f * 689.0f) - 8, 74, 17));
    ASSERT_NE (look.getLabel(), nullptr);
    EXPECT_NEAR (look.getValueFont().getHeight(), 0.022f * 689.0f, 0.01f);
}

TEST (SliderLAF, ValueLabelFadesInOverFiveTicksAndOutAfterThePointerLeaves)
{
    SliderLAF look (9);
    DrawnKnob knob (look, 100, 125);
    knob.picture (0.5);
    auto* label = look.getLabel();
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getAlpha(), 0.0f) << "starts invisible";

    // A fade-out tick on a label already at zero alpha is what this check relies on to find it
    // closed to clicks.
    look.timerCallback (SliderLAF::fadeOutTimer);
    EXPECT_FALSE (label->isEditableOnSingleClick()) << "an invisible label takes no click";

    look.mouseEnter (t618test::mouseEventAt (knob.slider, { 50.0f, 50.0f }));
    ASSERT_TRUE (look.isTimerRunning (SliderLAF::fadeInTimer));
    int ticks = 0;
    // The cap on ticks makes a fade that never ends fail the count below instead of hanging the
    // run.
    while (look.isTimerRunning (SliderLAF::fadeInTimer) && ticks < 20)
    {
        look.timerCallback (SliderLAF::fadeInTimer);
        ++ticks;
    }
    EXPECT_EQ (ticks, 5);
    EXPECT_EQ (label->getAlpha(), 1.0f);
    // One more tick is given after full opacity before the label is expected to accept a click.
    look.timerCallback (SliderLAF::fadeInTimer);
    EXPECT_TRUE (label->isEditableOnSingleClick());

    // x = 150 is outside the 100-pixel-wide knob. Leaving goes through two timers: after one tick
    // leaveCheckTimer has stopped and fadeOutTimer is running.
    look.mouseExit (t618test::mouseEventAt (knob.slider, { 150.0f, 150.0f }));
    ASSERT_TRUE (look.isTimerRunning (SliderLAF::leaveCheckTimer));
    look.timerCallback (SliderLAF::leaveCheckTimer);
    EXPECT_FALSE (look.isTimerRunning (SliderLAF::leaveCheckTimer));
    ASSERT_TRUE (look.isTimerRunning (SliderLAF::fadeOutTimer));
    ticks = 0;
    while (look.isTimerRunning (SliderLAF::fadeOutTimer) && ticks < 30)
    {
        look.timerCallback (SliderLAF::fadeOutTimer);
        ++ticks;
    }
    // One tick of slack, because repeated float steps need not add up to exactly 1.
    EXPECT_GE (ticks, 10);
    EXPECT_LE (ticks, 11);
    EXPECT_EQ (label->getAlpha(), 0.0f);
}

TEST (SliderLAF, LabelsSwitchedOffRemoveTheTextBox)
{
    SliderLAF look (9);
    DrawnKnob knob (look, 100, 125);
    knob.picture (0.5);
    look.setValueTextShown (false);
    EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    look.setValueTextShown (true);
    EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
}

TEST (SliderLAF, TypedNanOrInfinityNeverReachesTheParameter)
{
    t618test::StubProcessor processor;
    // The processor takes ownership in addParameter; this pointer is only borrowed and stays valid
    // while the processor lives.
    auto* parameter = new juce::AudioParameterFloat ("gain", "Gain", -12.0f, 12.0f, 1.5f);
    processor.addParameter (parameter);

    SliderLAF look (13);
    DrawnKnob knob (look, 100, 125);
    // Declared last, so it detaches from the slider and the parameter before either is destroyed.
    juce::SliderParameterAttachment attachment (*parameter, knob.slider);
    t618test::render (knob.slider);
    auto* label = look.getLabel();
    ASSERT_NE (label, nullptr);
    // Besides the spelled-out forms, 1e999 is a plain number too large for a double, whose limit
    // is about 1.8e308.
    for (const char* typed : { "nan", "NaN", "inf", "-inf", "1e999", "-1e999", "infinity" })
    {
        // Synchronous notification carries the text on to the slider and parameter before the
        // checks run.
        label->setText (typed, juce::sendNotificationSync);
        EXPECT_TRUE (std::isfinite (knob.slider.getValue())) << typed;
        EXPECT_TRUE (std::isfinite (parameter->get())) << typed;
        // The normalised value is read through the base class, and a non-finite number could show
        // up there separately from the plain value above.
        EXPECT_TRUE (std::isfinite (static_cast<juce::AudioProcessorParameter*> (parameter)->getValue())) << typed;
    }
    // An ordinary number must still get through, which shows that the checks above did not pass
    // merely because typed text was ignored.
    label->setText ("3", juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (parameter->get(), 3.0f);
}
} // namespace
