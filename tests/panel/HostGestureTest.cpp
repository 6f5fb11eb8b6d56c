// What the host hears of the panel's changes: every change made for the user
// arrives inside one begin/end gesture, and no gesture stays open once the
// panel is gone.

#include "PluginGUITestSupport.h"
#include "model/StepTables.h"

#include <stdexcept>

using namespace t618;
using namespace t618test;

namespace
{
int indexOf (FakePanelSource& p, const juce::String& id)
{
    return p.getValueTreeState().getParameter (id)->getParameterIndex();
}
} // namespace

struct HostGesture : PanelFixture
{
    HostGesture() { recorder.clear(); }

    /** A left press on a control, as the framework delivers it to the control itself. */
    void pressControl (juce::Component& c, juce::ModifierKeys mods = leftButton)
    {
        juce::ModifierKeys::currentModifiers = mods;
        c.mouseDown (mouseEventAt (c, c.getLocalBounds().getCentre().toFloat(), mods));
    }

    /** The panel's slider of a parameter. */
    gui::PanelSlider& sliderOf (const juce::String& id)
    {
        for (int i = 0; i < panel->getNumChildComponents(); ++i)
            if (auto* s = dynamic_cast<gui::PanelSlider*> (panel->getChildComponent (i));
                s != nullptr && s->getName() == id)
                return *s;
        throw std::runtime_error ("no slider " + id.toStdString());
    }

    GestureRecorder recorder { instance.holder };
};

TEST_F (HostGesture, ClosingThePanelMidDragEndsTheGesture)
{
    auto& mix = *panel->getSectionControl (ids::mixSldr);
    pressControl (mix);
    ASSERT_TRUE (recorder.of (indexOf (instance, ids::mixSldr)).startsWith ("["));
    panel.reset();
    EXPECT_EQ (recorder.of (indexOf (instance, ids::mixSldr)).replace ("c", ""), "[]");
}

TEST_F (HostGesture, ClosingThePanelMidHuntEndsTheGesture)
{
    auto& gain = panel->getBand (3).gain;
    pressControl (gain, rightButton);
    pressOn (gain, rightButton); // the panel hears the press too and starts the hunt
    ASSERT_TRUE (panel->isHunting());
    panel.reset();
    EXPECT_EQ (recorder.of (indexOf (instance, ids::eq4GainSldr)).replace ("c", ""), "[]");
}

TEST_F (HostGesture, ClosingThePanelMidLinkedDragEndsBothGestures)
{
    auto& output = sliderOf (ids::outGainSldr);
    pressControl (output, leftButton.withFlags (juce::ModifierKeys::shiftModifier));
    for (const double db : { 1.0, 3.0 }) // the first change starts the link, the second moves the trim
        output.setValue (db, juce::sendNotificationSync);
    ASSERT_NE (plain (ids::trimOutS), 0.0f) << "the trim follows";
    panel.reset();
    EXPECT_EQ (recorder.of (indexOf (instance, ids::outGainSldr)), "[c]");
    EXPECT_EQ (recorder.of (indexOf (instance, ids::trimOutS)), "[c]");
}

TEST_F (HostGesture, ASteppedSliderWritesItsFrequencyInOneGesture)
{
    auto& band = panel->getBand (0);
    setPlain (ids::lbStpBtn, 1.0f);
    panel->tick(); // shows the stepped slider and snaps the frequency
    recorder.clear();
    {
        // A drag over three steps: one gesture for the whole drag.
        juce::Slider::ScopedDragNotification drag (band.stepped);
        for (const double step : { 3.0, 4.0, 5.0 })
            band.stepped.setValue (step, juce::sendNotificationSync);
    }
    EXPECT_EQ (recorder.of (indexOf (instance, ids::eq1FreqSldr)), "[c]");
    EXPECT_FLOAT_EQ (plain (ids::eq1FreqSldr), kStepFreqsLB[5]);
}

TEST_F (HostGesture, TheSnapWhenAStepSwitchTurnsOnIsOneGesture)
{
    setPlain (ids::lbStpBtn, 0.0f);
    panel->tick();
    setPlain (ids::eq1FreqSldr, 95.0f);
    setPlain (ids::lbStpBtn, 1.0f);
    recorder.clear();
    panel->tick();
    pumpMessages (50); // the stepped slider's own late notification writes nothing new
    EXPECT_EQ (recorder.of (indexOf (instance, ids::eq1FreqSldr)), "[c]");
    EXPECT_FLOAT_EQ (plain (ids::eq1FreqSldr), 100.0f);
}

TEST_F (HostGesture, AShapeZoneClickIsOneGesture)
{
    auto& zone = panel->getBand (2).zones[0]; // HMB starts on shape 1
    zone.triggerClick();
    pumpMessages (50);
    EXPECT_EQ (recorder.of (indexOf (instance, ids::mhbTypeSldr)), "[c]");
    EXPECT_FLOAT_EQ (plain (ids::mhbTypeSldr), 0.0f);

    recorder.clear();
    zone.triggerClick(); // the shape already is 0: nothing reaches the host
    pumpMessages (50);
    EXPECT_EQ (recorder.of (indexOf (instance, ids::mhbTypeSldr)), "");
}

TEST_F (HostGesture, TheLinkedFollowerMovesInOneGesture)
{
    auto& output = sliderOf (ids::outGainSldr);
    const auto shiftLeft = leftButton.withFlags (juce::ModifierKeys::shiftModifier);
    pressControl (output, shiftLeft);
    for (const double db : { 1.0, 2.0, 3.0 }) // the first change starts the link
        output.setValue (db, juce::sendNotificationSync);
    output.mouseUp (mouseEventAt (output, {}, shiftLeft));
    EXPECT_EQ (recorder.of (indexOf (instance, ids::outGainSldr)), "[c]");
    EXPECT_EQ (recorder.of (indexOf (instance, ids::trimOutS)), "[c]");
    EXPECT_FLOAT_EQ (plain (ids::trimOutS), -2.0f);
}
