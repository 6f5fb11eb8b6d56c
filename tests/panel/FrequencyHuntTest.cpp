// Frequency hunting: a right press on a band's controls forces the band in both
// chains until the release; a lost release is caught by the panel's tick.

#include "panel/FrequencyHunt.h"
#include "PluginGUITestSupport.h"
#include "dsp/SubProcessor.h"

using namespace t618;
using namespace t618test;

namespace
{
// The calls expected when one band is forced: for each chain, main first, the band, the mode and
// that band's gain, then one remeasure. The order counts, since the tests compare whole lists. The
// gain sent is the chain's stored one, not the boosted or cut value; the forced gain follows from
// the mode inside the chain.
std::vector<juce::String> forcedCalls (const RecordingChains& r, int band, int mode)
{
    std::vector<juce::String> calls;
    const auto& gainId = *parameterSpec (param::bandGain (band)).id;
    for (const char* chain : { "main", "iir" })
    {
        // The stored gains differ per chain, so a gain sent to the wrong chain breaks the match:
        // at the start band 3 holds 1.5 * 4 + 0 = 6 in main and 7 in iir.
        const int c = juce::String (chain) == "main" ? 0 : 1;
        calls.push_back (juce::String ("huntBand ") + chain + " " + juce::String (band));
        calls.push_back (juce::String ("huntMode ") + chain + " " + juce::String (mode));
        calls.push_back (juce::String ("set ") + chain + " " + gainId + "=" + juce::String (r.storedGain (c, band)));
    }
    // Asked for once, after both chains have changed, not once per chain.
    calls.push_back ("remeasure");
    return calls;
}

// The calls expected when a hunt ends: band -1 (none) and mode 2 in each chain, then the stored
// gain of every band, not just the hunted one, so the list is the same whichever band was forced.
std::vector<juce::String> releasedCalls (const RecordingChains& r)
{
    std::vector<juce::String> calls;
    for (const char* chain : { "main", "iir" })
    {
        const int c = juce::String (chain) == "main" ? 0 : 1;
        calls.push_back (juce::String ("huntBand ") + chain + " -1");
        calls.push_back (juce::String ("huntMode ") + chain + " 2");
        for (int b = 0; b < param::numBands; ++b)
            calls.push_back (juce::String ("set ") + chain + " " + *parameterSpec (param::bandGain (b)).id + "="
                             + juce::String (r.storedGain (c, b)));
    }
    calls.push_back ("remeasure");
    return calls;
}

// True only if all three sliders of every band take the wheel; a false result says that at least
// one does not.
bool wheelsEnabled (gui::PluginGUI& panel)
{
    bool all = true;
    for (int b = 0; b < gui::PluginGUI::numBands; ++b)
        for (auto* s : { &panel.getBand (b).frequency, &panel.getBand (b).stepped, &panel.getBand (b).gain })
            all = all && s->isScrollWheelEnabled();
    return all;
}
} // namespace

TEST_F (PanelFixture, ARightPressOnTheHighGainForcesItInBothChainsUntilAnyRelease)
{
    // Without shift the press boosts.
    pressOn (panel->getBand (3).gain, rightButton);
    EXPECT_EQ (recorder->take(), forcedCalls (*recorder, 3, gui::FrequencyHunt::boost));
    EXPECT_TRUE (panel->isHunting());
    EXPECT_FALSE (wheelsEnabled (*panel));

    releaseOn (panel->getBand (0).frequency, rightButton); // any control, any button
    // The take above emptied the log, so this list holds the release's calls alone.
    EXPECT_EQ (recorder->take(), releasedCalls (*recorder));
    EXPECT_FALSE (panel->isHunting());
    EXPECT_FALSE (wheelsEnabled (*panel)) << "the wheel comes back a moment after the release";
    // The wheel is given back from the message loop, so the test has to pump messages before it
    // can see it.
    pumpMessages (400);
    EXPECT_TRUE (wheelsEnabled (*panel));
}

TEST_F (PanelFixture, ShiftCutsAndTheSteppedSliderHuntsItsBand)
{
    // The look and feel belongs to the band's frequency knob, while the pointer enters the stepped
    // slider; a look of another type would make the cast throw.
    auto& partner = dynamic_cast<gui::LAFs::SliderLAF&> (panel->getBand (1).frequency.getLookAndFeel());
    panel->mouseEnter (eventOn (panel->getBand (1).stepped, {}, {}));
    EXPECT_TRUE (partner.isTimerRunning (gui::LAFs::SliderLAF::fadeInTimer)) << "the knob below hears the pointer";

    pressOn (panel->getBand (1).stepped, rightShift);
    // The log was not emptied after the hover, so an exact match also shows that hovering sends
    // the chains nothing.
    EXPECT_EQ (recorder->take(), forcedCalls (*recorder, 1, gui::FrequencyHunt::cut));
}

TEST_F (PanelFixture, OnlyARightPressOnABandControlHunts)
{
    // Each press misses one condition: a right press outside the bands, a left press on a band's
    // gain, and a right press on a band's switch, which is not one of its sliders.
    pressOn (*panel->getSectionControl (ids::mixSldr), rightButton);
    pressOn (panel->getBand (0).gain, leftButton);
    pressOn (panel->getBand (0).onSwitch, rightButton);
    EXPECT_TRUE (recorder->take().empty());
    EXPECT_FALSE (panel->isHunting());
}

TEST_F (PanelFixture, APressOnThePanelBetweenAKnobsArtworkStillHuntsItsBand)
{
    const auto knob = panel->getBand (2).gain.getBounds();
    // The event goes to the panel itself, one pixel inside the corner of the gain's bounds, so the
    // band has to be found from the position and not from the component pressed.
    panel->mouseDown (eventOn (*panel, knob.getTopLeft().toFloat() + juce::Point<float> (1.0f, 1.0f), rightButton));
    EXPECT_EQ (recorder->take(), forcedCalls (*recorder, 2, gui::FrequencyHunt::boost));
}

TEST_F (PanelFixture, ASecondPressDuringAHuntForcesTheNewBandWithoutRestartingTheBlink)
{
    pressOn (panel->getBand (0).gain, rightButton);
    // A level the blink would not have at its start marks it: if the second press restarted the
    // blink, 0.3 would be lost.
    panel->getHuntBlinkForTests().setLevel (0.3f);
    recorder->take();
    pressOn (panel->getBand (3).frequency, rightButton);
    // No release calls come in between: the new band is forced straight over the old one.
    EXPECT_EQ (recorder->take(), forcedCalls (*recorder, 3, gui::FrequencyHunt::boost));
    EXPECT_FLOAT_EQ (panel->getHuntBlink().getLevel(), 0.3f);
}

TEST_F (PanelFixture, TheWheelIsDroppedWhileTheHuntHoldsTheRightButton)
{
    auto& gain = panel->getBand (0).gain;
    const double before = gain.getValue();
    pressOn (gain, rightButton);
    // Half a unit of vertical movement, so that the value would have something to react to if the
    // wheel got through.
    juce::MouseWheelDetails wheel { 0.0f, 0.5f, false, false, false };
    gain.mouseWheelMove (eventOn (gain, gain.getLocalBounds().getCentre().toFloat(), rightButton), wheel);
    EXPECT_EQ (gain.getValue(), before);
}

TEST_F (PanelFixture, ALostReleaseEndsTheHuntAtTheNextTick)
{
    pressOn (panel->getBand (3).gain, rightButton);
    recorder->take();

    // The panel's tick looks at the buttons as they are now, which the test sets here. While the
    // right button is held the tick must neither end the hunt nor force the band again, hence the
    // empty log.
    panel->realtime = rightButton; // still held
    panel->tick();
    EXPECT_TRUE (panel->isHunting());
    EXPECT_TRUE (recorder->take().empty());

    panel->realtime = {}; // released, but the host never delivered the release
    panel->tick();
    EXPECT_FALSE (panel->isHunting());
    EXPECT_EQ (recorder->take(), releasedCalls (*recorder));
}

// The timer callback is called by hand, so the steps are counted without depending on real time.
TEST_F (PanelFixture, TheBlinkFallsAndRisesWhileHunting)
{
    panel->setSize (t618test::narrowWidth, t618test::referenceHeight);
    pressOn (panel->getBand (0).gain, rightButton);
    int steps = 0;
    // The limit of 100 ends the test if the blink never turns. The blink must be falling right
    // after the press, or the count would stay at 0.
    while (panel->getHuntBlink().isFalling() && steps < 100)
    {
        panel->timerCallback (gui::PluginGUI::meterTimer);
        ++steps;
    }
    EXPECT_EQ (steps, 29);
    EXPECT_EQ (panel->getHuntBlink().getLevel(), 0.0f);
    steps = 0;
    while (! panel->getHuntBlink().isFalling() && steps < 100)
    {
        panel->timerCallback (gui::PluginGUI::meterTimer);
        ++steps;
    }
    EXPECT_EQ (steps, 29);
    EXPECT_EQ (panel->getHuntBlink().getLevel(), 1.0f);
}

TEST_F (ChainsPanelFixture, TheAudibleAndTheMeasuredChainsHearTheHuntedBand)
{
    // A gain away from both zero and the forced -12 dB, so that forcing and giving back can be
    // told apart.
    setPlain (ids::eq2GainSldr, -3.0f);
    pressOn (panel->getBand (1).gain, rightShift);
    for (auto* chain : { &instance.signal.getMain(), &instance.signal.getIir() })
    {
        // The panel's band 1 is huntingBand 2 in the chains, while effectiveGain keeps the index
        // 1.
        EXPECT_EQ (chain->huntingBand.load(), 2) << chain->getName();
        EXPECT_EQ (chain->huntingMode.load(), 1) << chain->getName();
        EXPECT_FLOAT_EQ (chain->effectiveGain[1].get(), -12.0f) << chain->getName();
    }
    // Released over the panel itself and not over a control, which ends the hunt as well.
    releaseOn (*panel);
    for (auto* chain : { &instance.signal.getMain(), &instance.signal.getIir() })
    {
        EXPECT_EQ (chain->huntingBand.load(), -1) << chain->getName();
        EXPECT_EQ (chain->huntingMode.load(), 2) << chain->getName();
        EXPECT_FLOAT_EQ (chain->effectiveGain[1].get(), -3.0f) << chain->getName();
    }
}

TEST_F (ChainsPanelFixture, ClosingThePanelDuringAHuntGivesTheBandsTheirGainsBack)
{
    setPlain (ids::eq4GainSldr, 4.0f);
    pressOn (panel->getBand (3).gain, rightButton);
    // Makes sure that the hunt is in force, 12 dB in place of 4; otherwise the checks after
    // closing would prove nothing.
    ASSERT_FLOAT_EQ (instance.signal.getMain().effectiveGain[3].get(), 12.0f);
    // The chains outlive the panel, so its destruction has to end the hunt. They are checked
    // before any message is pumped, so the gains cannot come back through a later callback.
    panel.reset();
    for (auto* chain : { &instance.signal.getMain(), &instance.signal.getIir() })
    {
        EXPECT_EQ (chain->huntingBand.load(), -1) << chain->getName();
        EXPECT_EQ (chain->huntingMode.load(), 2) << chain->getName();
        EXPECT_FLOAT_EQ (chain->effectiveGain[3].get(), 4.0f) << chain->getName();
    }
    pumpMessages (300); // the wheel's return finds no panel
}
