// The help line: what it says for what the pointer is over, its fade, status
// messages and the fitted font.

#include "core/GlobalGuiSettings.h"
#include "editor/HelpLineText.h"
#include "editor/HelpTextCollection.h"
#include "editor/HelpTopics.h"
#include "tests/common/ProcessorValues.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/look/GuiTestSupport.h"

#include <gtest/gtest.h>

using namespace t618;
using t618test::FakeMachine;
using t618test::OpenEditor;

namespace
{
/** Points the fake mouse at the centre of a component. */
void pointAt (FakeMachine& machine, gui::PluginEditor& editor, juce::Component& c)
{
    // The fake pointer is kept in the editor's coordinates, so the component's own centre has to
    // be converted first. Moving it changes no text until a help tick follows.
    machine.mouse = editor.getLocalPoint (&c, c.getLocalBounds().getCentre());
}

// Runs one pass of the help poll by hand, with no message loop. The clock moves before the
// callback, so the callback already sees the later time.
void helpTick (FakeMachine& machine, gui::PluginEditor& editor)
{
    machine.advance (30);
    editor.timerCallback (gui::PluginEditor::resizeHelpTimer);
}
} // namespace

// A topic of -1 means the id has none of its own, and several ids may share one topic: the
// high-pass switch and its knob both give 12.
TEST (EditorHelpLine, TopicsFollowTheParameterIds)
{
    EXPECT_EQ (gui::getHelpTopicForParameter (ids::eq1GainSldr), 0);
    EXPECT_EQ (gui::getHelpTopicForParameter (ids::hpActvBtn), 12);
    EXPECT_EQ (gui::getHelpTopicForParameter (ids::hpfSldr), 12);
    EXPECT_EQ (gui::getHelpTopicForParameter (ids::plotterBtn), 33);
    EXPECT_EQ (gui::getHelpTopicForParameter (ids::bypassBtn), 34);
    EXPECT_EQ (gui::getHelpTopicForParameter (ids::eq1ActBtn), -1);
    EXPECT_EQ (gui::getHelpTopicForParameter (ids::eq1StpFreqSldr), -1);
    // A stepped frequency id is turned into the id of the band's plain frequency knob, so both can
    // be described by the same topic.
    EXPECT_EQ (gui::applySteppedFrequencyAlias (ids::eq2StpFreqSldr), ids::eq2FreqSldr);
}

TEST (EditorHelpLine, DescribesTheControlUnderThePointer)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    pointAt (machine, editor, editor.getCompare().getSwitch());
    helpTick (machine, editor);
    EXPECT_EQ (editor.getHelpLine().getHelpText(), gui::getFixedHelpText ("kAB"));

    pointAt (machine, editor, editor.getBar());
    helpTick (machine, editor);
    EXPECT_EQ (editor.getHelpLine().getHelpText(), gui::getFixedHelpText ("kPreset"));

    // Bands count from 0 while the ids count from 1, so band 1 carries the eq2 ids. The help id
    // stays the stepped knob's own, not its alias, and there must still be a text for it.
    pointAt (machine, editor, editor.getPanel().getBand (1).stepped);
    helpTick (machine, editor);
    EXPECT_TRUE (editor.getHelpLine().getHelpText().isNotEmpty());
    EXPECT_EQ (editor.getHelpLine().helpIdFor (&editor.getPanel().getBand (1).stepped), ids::eq2StpFreqSldr);
}

TEST (EditorHelpLine, AnOpenMenusBackdropReadsAsTheMenu)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    // The lookup is asked directly, so this needs no pointer position and no tick, only a menu
    // that is open.
    editor.getEditorMenu().show();
    ASSERT_TRUE (editor.getEditorMenu().getMenu().isVisible());
    EXPECT_EQ (editor.getHelpLine().helpIdFor (&editor.getEditorMenu().getMenu().getBackdrop()), "kMenu");
    EXPECT_EQ (editor.getHelpLine().helpIdFor (&editor.getEditorMenu().getMenu()), "kMenu");
}

TEST (EditorHelpLine, ADraggedKnobKeepsItsDescriptionWhichFollowsTheValue)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    auto& gain = editor.getPanel().getBand (0).gain;
    // A held knob takes two steps here: the event tells the editor which control was pressed, and
    // the machine's flag makes the button read as still down at later ticks.
    editor.mouseDown (t618test::mouseEventAt (gain, gain.getLocalBounds().getCentre().toFloat()));
    machine.mouseDown = true;
    machine.mouse = { -50, -50 }; // the pointer left the knob
    helpTick (machine, editor);
    const auto first = editor.getHelpLine().getHelpText();
    EXPECT_TRUE (first.isNotEmpty());

    t618test::setPlain (e.instance, ids::eq1GainSldr, 9.0f);
    helpTick (machine, editor);
    EXPECT_NE (editor.getHelpLine().getHelpText(), first);
    // The help text is the one wanted now, the shown text the one being drawn. They agree after a
    // single tick, with no fade callback run in between.
    EXPECT_EQ (editor.getHelpLine().getShownHelpText(), editor.getHelpLine().getHelpText())
        << "a value change under the pointer shows at once";
}

TEST (EditorHelpLine, ADescriptionFollowsTheWindowEntriesItReads)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    pointAt (machine, editor, editor.getSizing().getLayoutSwitch());
    helpTick (machine, editor);
    const auto narrow = editor.getHelpLine().getHelpText();
    // A second tick with nothing changed must give the same text, so the difference checked below
    // can only come from the stored entry.
    helpTick (machine, editor);
    EXPECT_EQ (editor.getHelpLine().getHelpText(), narrow);

    e.setExtra (2, ids::plotterBtn); // the stored layout, not a parameter
    helpTick (machine, editor);
    EXPECT_NE (editor.getHelpLine().getHelpText(), narrow);
    EXPECT_TRUE (editor.getHelpLine().getHelpText().contains ("Closes"));
}

TEST (EditorHelpLine, ANewTextFadesOutInTenStepsAndInInEighteen)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    pointAt (machine, editor, editor.getCompare().getSwitch());
    helpTick (machine, editor);
    // Settles the first text as the shown one, so the steps counted below belong to one change
    // only.
    helpTick (machine, editor);
    ASSERT_EQ (editor.getHelpLine().getShownHelpText(), gui::getFixedHelpText ("kAB"));

    pointAt (machine, editor, editor.getEditorMenu().getButton());
    helpTick (machine, editor);
    int outSteps = 0, inSteps = 0;
    // The shown text swaps at the end of the fade out, so the callback that swaps it counts as the
    // tenth step out. The next loop counts from there until the timer stops. The limit of 50 keeps
    // a fade that never ends from hanging the test; the counts then fail.
    while (editor.getHelpLine().getShownHelpText() != gui::getFixedHelpText ("kMenu") && outSteps < 50)
    {
        // The clock must move before each callback: 10 steps out take 100 on it and 18 steps in
        // take 180.
        machine.hiResMs += 10.0;
        editor.timerCallback (gui::PluginEditor::helpFadeTimer);
        ++outSteps;
    }
    while (editor.isTimerRunning (gui::PluginEditor::helpFadeTimer) && inSteps < 50)
    {
        machine.hiResMs += 10.0;
        editor.timerCallback (gui::PluginEditor::helpFadeTimer);
        ++inSteps;
    }
    EXPECT_EQ (outSteps, 10);
    EXPECT_EQ (inSteps, 18);
    EXPECT_FLOAT_EQ (editor.getHelpLine().getAlpha(), 1.0f);
}

TEST (EditorHelpLine, AStatusIsDrawnEvenWithTheTooltipsOff)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    // These settings are shared by the whole process, so the tooltips are switched on again at the
    // end for the tests that follow.
    core::globalGuiSettings().tooltipsOn = false;
    auto before = t618test::render (editor);
    const auto box = editor.getHelpLine().getArea().toNearestInt();

    // Counts the bright pixels in the help line's area. What lies there without a status may be
    // bright too, so results are compared with the count taken beforehand, not with zero.
    auto litPixels = [&] (const juce::Image& image)
    {
        int lit = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                lit += image.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;
        return lit;
    };
    const int dark = litPixels (before);

    editor.getHelpLine().showStatus ("A/B - copied A over B; both slots now match.", 4000);
    EXPECT_GT (litPixels (t618test::render (editor)), dark + 50);

    // One past the 4000 the status was given. The state timer's callback takes it away, not the
    // help tick, and the picture must return to exactly the earlier count.
    machine.advance (4001);
    editor.timerCallback (gui::PluginEditor::stateTimer);
    EXPECT_EQ (litPixels (t618test::render (editor)), dark);
    core::globalGuiSettings().tooltipsOn = true;
}

TEST (EditorHelpLine, EveryTextFitsTwoLinesAtTheFittedHeight)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    const float h = editor.getHelpLine().getFontHeight();
    EXPECT_GE (h, 1.0f);
    EXPECT_LE (h, 38.0f);

    const auto texts = gui::collectAllHelpTexts (e.instance);
    // Guards the fit check below, which an empty or short list would pass too easily.
    EXPECT_GT (texts.size(), 100);
    EXPECT_TRUE (texts.contains ("FREQUENCY HUNTING MODE"));
    const auto font = juce::Font (gui::FontLookAndFeel::getShared()->mediumTypeface);
    EXPECT_TRUE (gui::HelpLineText::allFitInTwoLines (texts, font.withHeight (h)));
    // Below the cap of 38 the height must also be the largest that fits: 0.1 more has to push some
    // text past two lines. At the cap there is nothing larger to try.
    if (h < 38.0f)
    {
        EXPECT_FALSE (gui::HelpLineText::allFitInTwoLines (texts, font.withHeight (h + 0.1f)));
    }

    gui::PluginEditor second (e.instance.getEditorParts(), machine.environment());
    EXPECT_EQ (second.getHelpLine().getFontHeight(), h) << "measured once per process";
}

TEST (EditorHelpLine, CandidatesCoverSwitchesStepsAndRanges)
{
    juce::AudioParameterBool onOff ("a", "A", false);
    EXPECT_EQ (gui::helpCandidateValues (onOff), (juce::Array<float> { 0.0f, 1.0f }));
    // A range with an interval yields each step, both ends included: 0 to 3 by 1 gives four
    // values.
    juce::AudioParameterFloat steps ("b", "B", juce::NormalisableRange<float> (0.0f, 3.0f, 1.0f), 0.0f);
    EXPECT_EQ (gui::helpCandidateValues (steps), (juce::Array<float> { 0.0f, 1.0f, 2.0f, 3.0f }));
    juce::AudioParameterFloat gain ("c", "C", juce::NormalisableRange<float> (-12.0f, 12.0f), 0.0f);
    const auto g = gui::helpCandidateValues (gain);
    // Without an interval the range is sampled: indexes 0 to 8 run from -12 to 12, and a tenth
    // entry follows the top, 0, which equals the default given here.
    EXPECT_EQ (g.size(), 10);
    EXPECT_EQ (g.getFirst(), -12.0f);
    EXPECT_EQ (g[8], 12.0f);
    EXPECT_EQ (g.getLast(), 0.0f);
}
