// The window's timers: a session restored while it is open, the Hammer indicator,
// pausing while hidden, the REAPER height restore, the layout repaints, and on
// screen their ride on the display's vertical blank.

#include "editor/DisplayGeometry.h"
#include "tests/common/MessagePump.h"
#include "tests/common/X11Atoms.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace t618;
using t618test::FakeMachine;
using t618test::OpenEditor;

namespace
{
// Before the framework's first X connection in this process, which reads the atoms
// a window manager would have made: the on-screen case shows a window of its own.
const bool windowManagerAtomsMade = (t618test::ensureWindowManagerAtoms(), true);

void stateTick (FakeMachine& machine, gui::PluginEditor& editor)
{
    machine.advance (100);
    editor.timerCallback (gui::PluginEditor::stateTimer);
}

/** An editor open on the stand-in of an instance, and a window of its own that the
    editor can be shown in and leave. */
struct EditorInOwnWindow
{
    ~EditorInOwnWindow()
    {
        if (e.editor != nullptr)
            window.removeChildComponent (e.editor.get());
        window.removeFromDesktop();
    }

    /** Shows the editor in its window and lets the blanks run. */
    void showInOwnWindow()
    {
        window.setSize (editor.getWidth(), editor.getHeight());
        window.addAndMakeVisible (editor);
        window.addToDesktop (0);
        t618test::pumpMessages (300);
    }

    FakeMachine machine;
    OpenEditor e { machine };
    t618test::FakeWindowTicks& ticks = e.instance.ticks;
    gui::PluginEditor& editor = e.open();
    juce::Component window;
};

/** What a restored session changes of an instance: its parameters and window entries
    taken from the other's state, and the loaded preset's record (none for an empty
    name), which the window finds at its next state tick. */
void restoreSession (t618test::FakeEditorInstance& from, t618test::FakeEditorInstance& instance)
{
    instance.parameters.replaceState (from.parameters.copyState());
    instance.loaded.record (juce::File(), from.loaded.getName(), {});
    instance.loaded.setBaseline (instance.live.snapshotParameterValues());
    instance.loaded.advanceGeneration();
}
} // namespace

TEST (EditorTimers, ARestoredSessionShowsItsPresetAndKeepsTheOpenWindowsSize)
{
    t618test::FakeEditorInstance other;
    other.window.getSessionWindowState().setEntry (ids::ioMeterModeBtn, 2);
    other.loaded.setName ({});
    other.window.getSessionWindowState().setEntry (ids::wHeight, 900);

    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    const auto size = editor.getBounds();
    restoreSession (other, e.instance);
    stateTick (machine, editor);

    EXPECT_EQ (editor.getBar().getPresetName(), "INIT");
    EXPECT_TRUE (editor.getPanel().getMeterButton (false).getToggleState());
    EXPECT_TRUE (editor.getPanel().getMeterButton (true).getToggleState());
    EXPECT_EQ (editor.getBounds(), size);
    EXPECT_EQ (e.extra (ids::wHeight), juce::String (size.getHeight()));
}

TEST (EditorTimers, TheHighPassPositionShowsItsHoldWhileTheHammerIsOff)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    auto setHammer = [&] (float v)
    { e.instance.chains.setParameter (core::WindowChains::mainChain, param::hammer, v); };

    setHammer (0.0f);
    stateTick (machine, editor);
    auto held = editor.getHighPassPosition().getButton().createComponentSnapshot (
        editor.getHighPassPosition().getButton().getLocalBounds());
    setHammer (1.0f);
    stateTick (machine, editor);
    auto free = editor.getHighPassPosition().getButton().createComponentSnapshot (
        editor.getHighPassPosition().getButton().getLocalBounds());

    bool differs = false;
    for (int y = 0; y < held.getHeight() && ! differs; ++y)
        for (int x = 0; x < held.getWidth() && ! differs; ++x)
            differs = held.getPixelAt (x, y) != free.getPixelAt (x, y);
    EXPECT_TRUE (differs) << "the hold overlay is drawn only while the Hammer is off";
}

TEST (EditorTimers, AHiddenWindowPausesTheDisplayAndMetersUntilShown)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    machine.viewable = false;
    for (int tick = 0; tick < 10 && ! editor.isPaused(); ++tick)
        stateTick (machine, editor);
    EXPECT_TRUE (editor.isPaused()) << "a shown window finds out it was hidden within a second";
    machine.viewable = true;
    stateTick (machine, editor);
    EXPECT_FALSE (editor.isPaused()) << "a hidden one asks at every tick";
}

TEST (EditorTimers, AShownWindowAsksTheServerWhetherItIsSeenOnceASecond)
{
    // Each question is a round trip that wakes the message thread.
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    machine.viewabilityQuestions = 0;
    for (int tick = 0; tick < 50; ++tick) // five seconds
        stateTick (machine, editor);
    EXPECT_GE (machine.viewabilityQuestions, 4);
    EXPECT_LE (machine.viewabilityQuestions, 6);

    machine.viewable = false;
    for (int tick = 0; tick < 10 && ! editor.isPaused(); ++tick)
        stateTick (machine, editor);
    ASSERT_TRUE (editor.isPaused());
    machine.viewabilityQuestions = 0;
    for (int tick = 0; tick < 10; ++tick)
        stateTick (machine, editor);
    EXPECT_EQ (machine.viewabilityQuestions, 10);
}

TEST (EditorTimers, ReaperAtScaleOneNeverResizesAndGivesUpAfterThirtyTicks)
{
    FakeMachine machine;
    machine.hostPath = "/opt/REAPER/reaper";
    OpenEditor e (machine);
    t618test::storeWindow (e, 0, 200, 1); // below the smallest height: opens taller
    auto& editor = e.open();
    ASSERT_EQ (editor.getSizing().getReaperTargetHeight(), 200);
    const int opened = editor.getHeight();
    for (int i = 0; i < 31; ++i)
        stateTick (machine, editor);
    EXPECT_EQ (editor.getHeight(), opened);
    EXPECT_EQ (editor.getSizing().getReaperTargetHeight(), 0);
}

TEST (EditorTimers, ReaperAtScaleTwoRestoresTheStoredHeightOnceTheSizeSettled)
{
    FakeMachine machine;
    machine.hostPath = "/usr/bin/Reaper7";
    OpenEditor e (machine);
    t618test::storeWindow (e, 0, 200, 1);
    auto& editor = e.open();
    ASSERT_EQ (editor.getSizing().getReaperTargetHeight(), 200);
    editor.setTransform (juce::AffineTransform::scale (2.0f)); // the host's scale
    const int opened = editor.getHeight();

    stateTick (machine, editor);
    stateTick (machine, editor);
    EXPECT_EQ (editor.getHeight(), opened) << "the size must stay the same for three ticks";
    stateTick (machine, editor);
    EXPECT_EQ (editor.getHeight(), 200);
    EXPECT_EQ (editor.getWidth(), juce::roundToInt (372.0f * 200.0f / 689.0f));
}

TEST (EditorTimers, ReaperGivesUpWhenSomeoneElseResizes)
{
    FakeMachine machine;
    machine.hostPath = "/opt/REAPER/reaper";
    OpenEditor e (machine);
    t618test::storeWindow (e, 0, 200, 1);
    auto& editor = e.open();
    editor.setTransform (juce::AffineTransform::scale (2.0f));
    editor.setSize (300, 555);
    stateTick (machine, editor);
    EXPECT_EQ (editor.getSizing().getReaperTargetHeight(), 0);
    EXPECT_EQ (editor.getHeight(), 555);
}

TEST (EditorTimers, ALayoutSwitchRepaintsTwentySevenTimesAtGrowingPeriods)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    auto& layoutSwitch = editor.getSizing().getLayoutSwitch();
    layoutSwitch.setToggleState (true, juce::dontSendNotification); // as a click leaves it
    editor.buttonClicked (&layoutSwitch);
    editor.getTransition().action(); // at full black
    int ticks = 0;
    while (editor.isTimerRunning (gui::PluginEditor::layoutRepaintTimer) && ticks < 100)
    {
        EXPECT_EQ (editor.getTimerInterval (gui::PluginEditor::layoutRepaintTimer), 100 + ticks);
        editor.timerCallback (gui::PluginEditor::layoutRepaintTimer);
        ++ticks;
    }
    EXPECT_EQ (ticks, 27);
}

TEST (EditorTimers, TheDisplaysSampleRateFollowsTheLastPreparation)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    e.instance.preparedRate = 96000.0;
    editor.timerCallback (gui::PluginEditor::resizeHelpTimer);
    EXPECT_EQ ((int) editor.getDisplay().getSampleRate(), 96000);
}

TEST (EditorTimers, OnScreenTheirTicksRideTheVerticalBlankWithoutATimerOfTheirOwn)
{
    ASSERT_TRUE (windowManagerAtomsMade);
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    editor.addToDesktop (0); // a window of its own: the framework runs its vertical blank
    t618test::pumpMessages (300);
    for (const int id :
         { gui::PluginEditor::stateTimer, gui::PluginEditor::resizeHelpTimer, gui::PluginEditor::displayTimer })
        EXPECT_FALSE (editor.isTimerRunning (id)) << "timer " << id << " wakes the window on its own";

    // The ticks still run: a session restored meanwhile shows its preset.
    e.instance.loaded.setName ("On The Blank");
    e.instance.loaded.advanceGeneration();
    t618test::pumpMessages (300);
    EXPECT_EQ (editor.getBar().getPresetName(), "On The Blank");
}

// What the instance's timers do meanwhile is the processor's own test (Housekeeping).
TEST (EditorTimers, OnScreenTheBlankRunsTheInstancesTicksAndOffScreenHandsThemBack)
{
    ASSERT_TRUE (windowManagerAtomsMade);
    EditorInOwnWindow s;
    s.showInOwnWindow();
    EXPECT_GT (s.ticks.meterTicks, 0);
    EXPECT_GT (s.ticks.housekeepingTicks, 0);
    EXPECT_EQ (s.ticks.handBacks, 0) << "on screen the window keeps them";

    s.window.removeChildComponent (&s.editor); // off screen: no vertical blank to come
    EXPECT_EQ (s.ticks.handBacks, 1);
    EXPECT_EQ (s.ticks.openWindows, 1) << "still open";
}

TEST (EditorTimers, AClosingWindowHandsTheInstancesTicksBack)
{
    ASSERT_TRUE (windowManagerAtomsMade);
    EditorInOwnWindow s;
    s.editor.addToDesktop (0); // the editor's own window, as a host shows it
    // Its first frames take the ticks over.
    ASSERT_TRUE (t618test::pumpMessagesUntil ([&s] { return s.ticks.meterTicks > 0; }, 5000));
    ASSERT_EQ (s.ticks.handBacks, 0);
    s.e.close();
    EXPECT_EQ (s.ticks.handBacks, 1);
    EXPECT_EQ (s.ticks.openWindows, 0);
}

TEST (EditorTimers, AnOpenWindowTellsTheInstanceAndRunsItsTicksThroughItsFace)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& ticks = e.instance.ticks;
    auto& editor = e.open();
    EXPECT_EQ (ticks.openWindows, 1) << "none stands by while a window is open";

    editor.timerCallback (gui::PluginEditor::processorMeterTimer);
    editor.timerCallback (gui::PluginEditor::processorHousekeepingTimer);
    EXPECT_EQ (ticks.meterTicks, 1);
    EXPECT_EQ (ticks.housekeepingTicks, 1);

    e.close();
    EXPECT_EQ (ticks.openWindows, 0);
    EXPECT_EQ (ticks.handBacks, 0) << "never on screen, so its ticks never ran from the blank";
}
