// The A/B compare buttons and the preset bar's changed dot.

#include "bank/BankPaths.h"
#include "tests/common/ProcessorValues.h"
#include "tests/common/ReferenceSizes.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace t618;
using t618test::FakeMachine;
using t618test::OpenEditor;
using t618test::plainValue;
using t618test::setPlain;

namespace
{
// Flips the switch without notifying listeners and then calls the handler directly, so the handler
// runs once per click and finds the toggle already in its new state.
void clickAB (gui::PluginEditor& editor)
{
    auto& ab = editor.getCompare().getSwitch();
    ab.setToggleState (! ab.getToggleState(), juce::dontSendNotification); // as the click leaves it
    editor.buttonClicked (&ab);
}
} // namespace

TEST (EditorCompare, AfterALoadTheFirstSwitchFindsTheSameSettingsUnderTheSameName)
{
    // Declared before the editor that is built on it, so it is destroyed after it.
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    ASSERT_EQ (editor.getBar().getPresetName(), "Default");
    const float gain = plainValue (e.instance, ids::eq1GainSldr);

    clickAB (editor);
    // The text for a slot that already has values. An empty slot gives "B started from A" instead,
    // as the next test shows.
    EXPECT_EQ (editor.getHelpLine().getStatusText(), "A/B - now on B: Default.");
    EXPECT_EQ (plainValue (e.instance, ids::eq1GainSldr), gain);
    EXPECT_TRUE (editor.getCompare().getSwitch().getToggleState());
}

TEST (EditorCompare, SwitchingIntoAnEmptySlotStartsItFromTheOneLeft)
{
    // A Default without values: the instance starts without seeding the slots.
    ASSERT_TRUE (bank::saveWindowStateToDefault (t618test::referenceHeight, false));
    FakeMachine machine;
    OpenEditor e (machine);
    // Slot 1 is B. If it already held values, the click would take the ordinary switch and the
    // test would miss the empty case.
    ASSERT_FALSE (e.instance.compare.getABSlots().isSlotValid (1));
    auto& editor = e.open();
    editor.getBar().setPresetName ("Bright Mix");

    clickAB (editor);
    EXPECT_EQ (editor.getHelpLine().getStatusText(), "A/B - B started from A; change something, then compare.");
    EXPECT_EQ (editor.getBar().getPresetName(), "Bright Mix");
}

TEST (EditorCompare, SwitchingBackBringsTheOtherSlotsValuesAndName)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    const float gainA = plainValue (e.instance, ids::eq1GainSldr);
    clickAB (editor);
    // Changed while on B, so both the value and the name below belong to B and must be stored when
    // the next click leaves it.
    setPlain (e.instance, ids::eq1GainSldr, gainA + 3.0f);
    editor.getBar().setPresetName ("B's own");

    clickAB (editor);
    EXPECT_EQ (editor.getHelpLine().getStatusText(), "A/B - now on A: Default.");
    EXPECT_FLOAT_EQ (plainValue (e.instance, ids::eq1GainSldr), gainA);
    // The second return shows that B's edits survived the visit to A, beyond A getting its own
    // values back.
    clickAB (editor);
    EXPECT_EQ (editor.getBar().getPresetName(), "B's own");
    EXPECT_FLOAT_EQ (plainValue (e.instance, ids::eq1GainSldr), gainA + 3.0f);
}

TEST (EditorCompare, CopyingMakesBothSlotsMatch)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    clickAB (editor);
    const float changed = plainValue (e.instance, ids::eq1GainSldr) + 2.0f;
    setPlain (e.instance, ids::eq1GainSldr, changed);

    // Copies from the slot in use to the other one, here from B to A. Switching to A afterwards
    // proves that the value really arrived there.
    editor.buttonClicked (&editor.getCompare().getCopyButton());
    EXPECT_EQ (editor.getHelpLine().getStatusText(), "A/B - copied B over A; both slots now match.");
    clickAB (editor);
    EXPECT_FLOAT_EQ (plainValue (e.instance, ids::eq1GainSldr), changed);
}

TEST (EditorCompare, TheDotShowsAnyChangeAndClearsWhenTheValueComesBack)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    const float gain = plainValue (e.instance, ids::eq1GainSldr);
    EXPECT_FALSE (editor.getBar().isModified());

    setPlain (e.instance, ids::eq1GainSldr, gain + 0.5f);
    // The dot is brought up to date by the state timer, so the test fires that timer by hand
    // instead of waiting for it.
    editor.timerCallback (gui::PluginEditor::stateTimer);
    EXPECT_TRUE (editor.getBar().isModified());

    // Going back to the exact starting value clears the dot, so it reflects a comparison of values
    // and not that something was touched.
    setPlain (e.instance, ids::eq1GainSldr, gain);
    editor.timerCallback (gui::PluginEditor::stateTimer);
    EXPECT_FALSE (editor.getBar().isModified());

    setPlain (e.instance, ids::bypassBtn, 1.0f);
    editor.timerCallback (gui::PluginEditor::stateTimer);
    EXPECT_FALSE (editor.getBar().isModified()) << "bypass never counts";
}

TEST (EditorCompare, ALoadMakesTheLoadedValuesTheCurrentSlotsReference)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    clickAB (editor);
    // Held by value, so the later comparison is with slot A as it was before the load.
    const auto slotA = e.instance.compare.getABSlots().getSlotBaseline (0);
    setPlain (e.instance, ids::eq1GainSldr, 4.0f);

    // Stands in for the browser's report after a load, with the value above playing the loaded
    // preset. The load counts for slot 1, in use since the click, and for the instance's baseline;
    // slot 0 must stay as it was.
    editor.getBrowser().onPresetLoaded ("Loaded");
    EXPECT_EQ (editor.getBar().getPresetName(), "Loaded");
    EXPECT_FALSE (editor.getBar().isModified());
    EXPECT_FLOAT_EQ (e.instance.compare.getABSlots().getSlotBaseline (1).at (ids::eq1GainSldr), 4.0f);
    EXPECT_EQ (e.instance.compare.getABSlots().getSlotBaseline (0), slotA);
    EXPECT_FLOAT_EQ (e.instance.loaded.getBaseline().at (ids::eq1GainSldr), 4.0f);
}

TEST (EditorCompare, ARestoredSessionsBaselineIsAdoptedNotOverwritten)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    core::ParameterValueMap restored { { ids::eq1GainSldr, 7.0f } };
    // Puts a restored session's baseline and name into the instance without telling the editor,
    // which takes them up at its next state timer.
    e.instance.loaded.setBaseline (restored);
    e.instance.loaded.setName ("Session Preset");
    e.instance.loaded.advanceGeneration();
    // Refreshing before that timer is the risky order: the editor still holds its old baseline and
    // must not write it over the restored one.
    editor.getCompare().refreshDifference();
    EXPECT_EQ (e.instance.loaded.getBaseline(), restored) << "not written before the editor adopted it";

    editor.timerCallback (gui::PluginEditor::stateTimer);
    EXPECT_EQ (editor.getCompare().getBaseline(), restored);
    EXPECT_EQ (editor.getBar().getPresetName(), "Session Preset");
}
