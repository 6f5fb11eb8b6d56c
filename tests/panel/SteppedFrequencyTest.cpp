// Stepped frequencies, step switches, band shape zones and the meter-mode buttons.

#include "PluginGUITestSupport.h"
#include "common/TestNames.h"
#include "model/StepTables.h"
#include "panel/NearestStep.h"

using namespace t618;
using namespace t618test;

struct NearestCase
{
    // Points at one of the step tables, so the table must outlive the test case.
    const juce::Array<float>* table;
    int frequency;
    // A float because nearestStepIndex answers in the slider's own terms, as a float index.
    float index;
};

// GoogleTest finds this overload by argument lookup and uses it instead of dumping the struct's
// raw bytes.
void PrintTo (const NearestCase& c, std::ostream* os)
{
    *os << c.frequency << " Hz in a table of " << c.table->size();
}

struct NearestStep : ::testing::TestWithParam<NearestCase>
{
};

TEST_P (NearestStep, TheNearestStepWinsAndTheLowerOfTwoEquallyNear)
{
    const auto c = GetParam();
    // The current index passed in is -5, which no table position can equal, so a search that
    // merely handed it back would fail every case.
    EXPECT_EQ (gui::nearestStepIndex (*c.table, c.frequency, -5.0f), c.index);
}

// 25 Hz lies midway between the LB steps 20 and 30 and must take index 0, while 29 Hz takes index
// 1. 0 Hz and 100000 Hz lie beyond the ends and take the end steps.
INSTANTIATE_TEST_SUITE_P (
    Tables, NearestStep,
    ::testing::Values (NearestCase { &kStepFreqsLB, 25, 0.0f }, NearestCase { &kStepFreqsLB, 95, 7.0f },
                       NearestCase { &kStepFreqsLB, 29, 1.0f }, NearestCase { &kStepFreqsLB, 90, 6.0f },
                       NearestCase { &kStepFreqsLB, 0, 0.0f }, NearestCase { &kStepFreqsLB, 100000, 13.0f },
                       NearestCase { &kStepFreqsLMB, 245, 7.0f }, NearestCase { &kStepFreqsLMB, 246, 8.0f },
                       NearestCase { &kStepFreqsHMB, 9000, 8.0f }, NearestCase { &kStepFreqsHB, 18500, 8.0f },
                       NearestCase { &kStepFreqsHB, 2400, 0.0f }),
    t618test::PrintedName());

TEST (NearestStep, AnEmptyTableAnswersTheCurrentIndex)
{
    // With no step to choose, the third argument comes back unchanged, so the slider would stay
    // where it is.
    EXPECT_EQ (gui::nearestStepIndex ({}, 440, 3.0f), 3.0f);
}

//==============================================================================
struct SteppedFixture : PanelFixture
{
    // Only writes the parameter; the stepped slider is shown or hidden at the panel's next tick.
    // Bands count from 0, and the band must have a parameter spec because the lookup is
    // dereferenced.
    void switchSteps (int band, bool on) { setPlain (*parameterSpec (param::bandStepped (band)).id, on ? 1.0f : 0.0f); }
    float frequency (int band) { return plain (*parameterSpec (param::bandFreq (band)).id); }
    void setFrequency (int band, float hz) { setPlain (*parameterSpec (param::bandFreq (band)).id, hz); }
};

TEST_F (SteppedFixture, TurningTheStepSwitchOnSnapsTheFrequencyToTheNearestStep)
{
    const std::pair<float, float> cases[] = { { 25.0f, 20.0f }, { 95.0f, 100.0f }, { 29.9f, 30.0f } };
    for (const auto& [from, to] : cases)
    {
        // Each round starts with the switch off and a tick, so the panel sees a fresh change from
        // off to on. Without it, later rounds would find the steps already on and have nothing to
        // snap.
        switchSteps (0, false);
        panel->tick();
        EXPECT_FALSE (panel->getBand (0).stepped.isVisible());
        setFrequency (0, from);
        switchSteps (0, true);
        panel->tick();
        // Lets messages posted by the tick run before the frequency is read.
        pumpMessages (20);
        EXPECT_TRUE (panel->getBand (0).stepped.isVisible());
        EXPECT_FLOAT_EQ (frequency (0), to) << "from " << from;
    }
}

TEST_F (SteppedFixture, MovingTheSteppedSliderWritesTheNominalStep)
{
    switchSteps (0, true);
    panel->tick();
    // The slider's value is a step index, not a frequency: index 7 of band 0 stands for 100 Hz.
    panel->getBand (0).stepped.setValue (7.0, juce::sendNotificationSync);
    pumpMessages (20);
    EXPECT_FLOAT_EQ (frequency (0), 100.0f);
    // Band 3's switch is not touched here; the test relies on bands being stepped by default.
    panel->getBand (3).stepped.setValue (8.0, juce::sendNotificationSync);
    pumpMessages (20);
    EXPECT_FLOAT_EQ (frequency (3), 18000.0f);
}

TEST_F (SteppedFixture, AHiddenSteppedSliderChangesNothing)
{
    switchSteps (1, false);
    panel->tick();
    setFrequency (1, 333.0f);
    // Index 2 would write a step of the band's table if the hidden slider were heeded; 333 Hz must
    // survive instead.
    panel->getBand (1).stepped.setValue (2.0, juce::sendNotificationSync);
    pumpMessages (20);
    EXPECT_FLOAT_EQ (frequency (1), 333.0f);
}

// The panel acts on the switch as it stands at the tick, not on each write. A snap made as soon as
// the switch went on would already have moved 1234 Hz by the time it went off again.
TEST_F (SteppedFixture, OnAndOffWithinOneTickLeavesTheSliderHiddenAndTheFrequencyAlone)
{
    switchSteps (2, false);
    panel->tick();
    setFrequency (2, 1234.0f);
    switchSteps (2, true);
    switchSteps (2, false);
    panel->tick();
    pumpMessages (20);
    EXPECT_FALSE (panel->getBand (2).stepped.isVisible());
    EXPECT_FLOAT_EQ (frequency (2), 1234.0f);
}

// Information flows one way here: the slider moves to index 3 for display, but must not send that
// change back. Otherwise an automated 6100 Hz would be overwritten by the step's nominal value.
TEST_F (SteppedFixture, AVisibleSteppedSliderFollowsTheKnobWithoutWritingIt)
{
    switchSteps (3, true);
    panel->tick();
    setFrequency (3, 6100.0f); // automation between steps
    panel->tick();
    EXPECT_EQ (panel->getBand (3).stepped.getValue(), 3.0);
    EXPECT_FLOAT_EQ (frequency (3), 6100.0f);
}

TEST_F (SteppedFixture, OpeningTheWindowShowsTheNearestStepWithoutWritingIt)
{
    switchSteps (3, true);
    setFrequency (3, 6100.0f); // automation between steps, the window closed
    // The old panel is destroyed before the new one is built, so two panels never share the
    // instance.
    panel.reset();
    panel = std::make_unique<TestPanel> (instance);
    // From here on the panel ticks only when the test asks it to.
    panel->stopAllTimers();
    pumpMessages (20);
    panel->tick();
    EXPECT_EQ (panel->getBand (3).stepped.getValue(), 3.0);
    EXPECT_FLOAT_EQ (frequency (3), 6100.0f)
        << "an edit on opening holds the parameter's lock against the audio thread";
}

// Calls the sync directly, with no tick and all step switches off: every slider must still land on
// its step, and no frequency may change.
TEST_F (SteppedFixture, SyncPutsEverySteppedSliderOnItsNearestStep)
{
    // The same frequencies appear among the NearestStep cases, one per band table, so a failure
    // here alone points at the sync and not at the search.
    const float hz[] = { 95.0f, 245.0f, 9000.0f, 18500.0f };
    const double index[] = { 7.0, 7.0, 8.0, 8.0 };
    for (int b = 0; b < gui::PluginGUI::numBands; ++b)
    {
        switchSteps (b, false);
        setFrequency (b, hz[b]);
    }
    panel->syncSteppedSliders();
    for (int b = 0; b < gui::PluginGUI::numBands; ++b)
    {
        EXPECT_EQ (panel->getBand (b).stepped.getValue(), index[b]) << "band " << b;
        EXPECT_FLOAT_EQ (frequency (b), hz[b]) << "band " << b;
    }
}

// No tick comes between the switch and the check, so the gain knob's step must follow the
// parameter write itself: 0.5 with steps on, 0.01 with them off.
TEST_F (SteppedFixture, TheStepSwitchSetsTheGainKnobsStep)
{
    for (int b = 0; b < gui::PluginGUI::numBands; ++b)
    {
        auto& gain = panel->getBand (b).gain;
        EXPECT_FLOAT_EQ (gain.step, 0.5f) << "stepped by default, band " << b;
        switchSteps (b, false);
        EXPECT_FLOAT_EQ (gain.step, 0.01f) << "band " << b;
        switchSteps (b, true);
        EXPECT_FLOAT_EQ (gain.step, 0.5f) << "band " << b;
    }
}

TEST_F (SteppedFixture, ShapeZonesSetTheirBandsShape)
{
    ParameterChangeCounter changes (instance.parameters, ids::mhbTypeSldr);

    // A zone's index is the value its click writes. The order ends on 1, so the repeated click
    // below hits the shape already set.
    for (int z : { 0, 2, 1 })
    {
        panel->getBand (2).zones[(size_t) z].triggerClick();
        // triggerClick only posts the click; the message loop has to run before the parameter
        // changes.
        pumpMessages (30);
        EXPECT_EQ (plain (ids::mhbTypeSldr), (float) z);
    }
    const int before = changes.count;
    panel->getBand (2).zones[1].triggerClick();
    // Needed for the check to mean anything: without it the count would be unchanged because the
    // click had not yet happened.
    pumpMessages (30);
    EXPECT_EQ (changes.count, before) << "the shape it already has changes nothing";
}

TEST_F (SteppedFixture, ShapeZonesCoverTheShapeSelector)
{
    panel->setSize (744, 1378);
    // getComponentAt finds nothing in an invisible component, so the panel must be shown as well
    // as sized.
    panel->setVisible (true);
    for (int b = 0; b < gui::PluginGUI::numBands; ++b)
    {
        auto& band = panel->getBand (b);
        const auto selector = band.shape.getBounds();
        // Samples every third pixel along the centre line. The hit is the topmost component, so
        // one of the zones must lie above the selector at each point; which zone it is does not
        // matter here.
        for (int x = selector.getX(); x < selector.getRight(); x += 3)
        {
            auto* hit = panel->getComponentAt (x, selector.getCentreY());
            EXPECT_TRUE (hit == &band.zones[0] || hit == &band.zones[1] || hit == &band.zones[2])
                << "band " << b << " x " << x;
        }
    }
}

// The two buttons act as one switch: turning either one on or off carries the other along. On is
// peak mode, stored as "2" in the session state; off is RMS mode, stored as "1".
TEST_F (SteppedFixture, ClickingTheOutMeterButtonWhileBothAreOffSelectsPeak)
{
    auto& in = panel->getMeterButton (false);
    auto& out = panel->getMeterButton (true);
    ASSERT_FALSE (in.getToggleState());
    out.setToggleState (true, juce::sendNotificationSync); // the click's own flip, then its callback
    EXPECT_TRUE (in.getToggleState());
    EXPECT_EQ (panel->getMeter().mode, gui::IOMeter::peakMode);
    EXPECT_EQ (instance.getWindow().getSessionWindowState().getEntryText (ids::ioMeterModeBtn), "2");
    EXPECT_TRUE (instance.getWindow().takeStateChanged());

    in.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (out.getToggleState());
    EXPECT_EQ (panel->getMeter().mode, gui::IOMeter::rmsMode);
    EXPECT_EQ (instance.getWindow().getSessionWindowState().getEntryText (ids::ioMeterModeBtn), "1");
}
