// The arrow keys on the panel's knobs and faders: each press moves a control one
// step of the value it shows, so the press always shows, and reaches the host as a
// gesture of its own.

#include "PluginGUITestSupport.h"
#include "common/TestNames.h"
#include "panel/PanelControls.h"

#include <ostream>
#include <vector>

using namespace t618;
using namespace t618test;

namespace
{
/** A knob or fader of the panel: its row. */
struct SliderRow
{
    int row;
};

inline void PrintTo (const SliderRow& r, std::ostream* os)
{
    *os << gui::PanelControls::rows()[(size_t) r.row].id->fromFirstOccurrenceOf ("zr_t618_", false, false);
}

std::vector<SliderRow> sliderRows()
{
    std::vector<SliderRow> rows;
    for (size_t i = 0; i < gui::PanelControls::rows().size(); ++i)
        if (gui::PanelControls::isSlider (gui::PanelControls::rows()[i].kind))
            rows.push_back ({ (int) i });
    return rows;
}

struct SliderArrows : PanelFixture
{
    gui::PanelSlider& sliderOf (const gui::PanelControls::Row& row)
    {
        for (auto* child : panel->getChildren())
            if (auto* s = dynamic_cast<gui::PanelSlider*> (child); s != nullptr && s->getName() == *row.id)
                if (const bool stepped = row.kind == gui::PanelControls::Kind::steppedSlider;
                    stepped == isSteppedSlider (*s))
                    return *s;
        ADD_FAILURE() << "no slider " << *row.id;
        return panel->getBand (0).gain;
    }

    /** The knob or fader bound to a parameter. */
    gui::PanelSlider& named (const juce::String& id)
    {
        for (const auto& row : gui::PanelControls::rows())
            if (row.kind == gui::PanelControls::Kind::slider && *row.id == id)
                return sliderOf (row);
        ADD_FAILURE() << "no slider " << id;
        return panel->getBand (0).gain;
    }

    bool isSteppedSlider (const gui::PanelSlider& s)
    {
        for (int b = 0; b < gui::PluginGUI::numBands; ++b)
            if (&panel->getBand (b).stepped == &s)
                return true;
        return false;
    }

    /** What the host heard since the last clear: one "[c]" per parameter, or what else. */
    juce::String heard()
    {
        juce::String all;
        for (const auto& e : recorder.events)
            all << instance.holder.getParameters()[e.first]->getName (64) << ":" << recorder.of (e.first) << " ";
        return all.trim();
    }

    bool eachHeardOneGesture()
    {
        if (recorder.events.empty())
            return false;
        for (const auto& e : recorder.events)
            if (recorder.of (e.first) != "[c]")
                return false;
        return true;
    }

    GestureRecorder recorder { instance.holder };
};

class EveryKnobAndFader : public SliderArrows, public ::testing::WithParamInterface<SliderRow>
{
};
} // namespace

// Up then Down (or Down then Up at the top of the range): the first press changes
// what the control shows, the host hears it as one gesture, and the other arrow
// brings the shown value back.
TEST_P (EveryKnobAndFader, EachArrowPressShowsAStepAndTheOtherUndoesIt)
{
    auto& slider = sliderOf (gui::PanelControls::rows()[(size_t) GetParam().row]);
    for (const int direction : { 1, -1 })
    {
        const double start = slider.getValue();
        if (direction > 0 ? start >= slider.getMaximum() : start <= slider.getMinimum())
            continue;
        const auto shown = slider.getTextFromValue (start);
        const juce::KeyPress there (direction > 0 ? juce::KeyPress::upKey : juce::KeyPress::downKey);
        const juce::KeyPress back (direction > 0 ? juce::KeyPress::downKey : juce::KeyPress::upKey);

        recorder.clear();
        EXPECT_TRUE (slider.keyPressed (there));
        EXPECT_NE (slider.getTextFromValue (slider.getValue()), shown) << "the press did not show, from " << shown;
        EXPECT_TRUE (eachHeardOneGesture()) << heard();
        EXPECT_TRUE (slider.keyPressed (back));
        EXPECT_EQ (slider.getTextFromValue (slider.getValue()), shown) << "the other arrow";
        slider.setValue (start, juce::sendNotificationSync);
    }
}

INSTANTIATE_TEST_SUITE_P (Table, EveryKnobAndFader, ::testing::ValuesIn (sliderRows()), t618test::PrintedName());

// A press lands where the new text reads back as itself: a round tenth of a dB on
// an output knob that stores hundredths.
TEST_F (SliderArrows, APressLandsOnTheValueItsTextNames)
{
    auto& output = named (ids::outGainSldr);
    output.setValue (0.0, juce::sendNotificationSync);
    output.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_NEAR (output.getValue(), 0.1, 1.0e-6);
    output.keyPressed (juce::KeyPress (juce::KeyPress::leftKey));
    output.keyPressed (juce::KeyPress (juce::KeyPress::leftKey));
    EXPECT_NEAR (output.getValue(), -0.1, 1.0e-6);
}

// With its band's steps on a gain fader moves a whole step per press.
TEST_F (SliderArrows, AStepAtATimeWithTheStepsOn)
{
    auto& band = panel->getBand (3);
    band.stepSwitch.setToggleState (true, juce::sendNotificationSync);
    band.gain.setValue (0.0, juce::sendNotificationSync);
    band.gain.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_DOUBLE_EQ (band.gain.getValue(), 0.5);
}

// With a modifier key the arrows are not the slider's: they go on to the host.
TEST_F (SliderArrows, ArrowsWithAModifierAreNotUsed)
{
    auto& output = named (ids::outGainSldr);
    const double start = output.getValue();
    for (const auto mods :
         { juce::ModifierKeys::commandModifier, juce::ModifierKeys::shiftModifier, juce::ModifierKeys::altModifier })
        EXPECT_FALSE (output.keyPressed (juce::KeyPress (juce::KeyPress::upKey, mods, 0)));
    EXPECT_EQ (output.getValue(), start);
}
