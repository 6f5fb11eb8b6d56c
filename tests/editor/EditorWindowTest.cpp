// The window as a whole: what it takes from a new or restored session, what it
// tells the host, the keyboard focus, the status left by the instance and by the
// settings file's reader, the presses that close the browser and the about box, the
// help switch click, and the text fields a window at rest keeps (none).

#include "bank/BankPaths.h"
#include "bank/SettingsFile.h"
#include "core/GlobalGuiSettings.h"
#include "tests/common/ProcessorValues.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/look/GuiTestSupport.h"

#include <gtest/gtest.h>

using namespace t618;
using t618test::FakeMachine;
using t618test::OpenEditor;

namespace
{
// Calls the editor's mouseDown directly, so no message loop or window on the desktop is involved.
// The event names the component that was hit, with the position passed alongside it, so a test can
// stand for a press on a child that the editor hears about.
void press (gui::PluginEditor& editor, juce::Component& on, juce::Point<float> at)
{
    editor.mouseDown (t618test::mouseEventAt (on, at));
}

// Searches depth first and stops at the first hit. The component passed in is not tested itself,
// only what lies below it; a button's own children are searched too.
bool anyButtonTakesFocus (juce::Component& c)
{
    for (auto* child : c.getChildren())
        if ((dynamic_cast<juce::Button*> (child) != nullptr && child->getWantsKeyboardFocus())
            || anyButtonTakesFocus (*child))
            return true;
    return false;
}
} // namespace

TEST (EditorWindow, ANewInstanceTakesTheDefaultHeightAndTheUsersLastLayout)
{
    ASSERT_TRUE (bank::saveWindowStateToDefault (800, true));
    FakeMachine machine;
    OpenEditor e (machine);
    core::globalGuiSettings().analyserOpen = 0; // after the instance read the settings file
    auto& editor = e.open();
    EXPECT_EQ (e.extra (ids::wHeight), "800");
    EXPECT_EQ (e.extra (ids::plotterBtn), "1") << "the user's last layout wins over the Default's";
    EXPECT_EQ (editor.getHeight(), 800);
    // The settings are shared by the whole process, so the 0 must not reach later tests. The
    // checks above are EXPECTs, which do not return early, so this line runs even when one fails.
    core::globalGuiSettings().analyserOpen = -1;
}

TEST (EditorWindow, AReopenedSessionReadsNothingFromTheDefault)
{
    // The Default differs from the stored window in both height (800 against 600) and layout, so a
    // value leaking in from it would fail one of the two checks.
    ASSERT_TRUE (bank::saveWindowStateToDefault (800, true));
    FakeMachine machine;
    OpenEditor e (machine);
    t618test::storeWindow (e, 372, 600, 1);
    auto& editor = e.open();
    EXPECT_EQ (editor.getHeight(), 600);
    EXPECT_FALSE (editor.getSizing().getLayoutSwitch().getToggleState());
}

TEST (EditorWindow, TheHostFindsTheParameterOfEveryNamedControl)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    // A control with no parameter behind it answers -1, not some valid index.
    EXPECT_EQ (editor.getControlParameterIndex (editor.getCompare().getSwitch()), -1);
    auto& gain = editor.getPanel().getBand (0).gain;
    // The name is the parameter's id. Asserting it first keeps a renamed control from looking like
    // a failed lookup below.
    ASSERT_EQ (gain.getName(), ids::eq1GainSldr);
    // The expected index is asked of the parameter itself, so the test survives a reordering of
    // the parameter table.
    EXPECT_EQ (editor.getControlParameterIndex (gain),
               e.instance.parameters.getParameter (ids::eq1GainSldr)->getParameterIndex());
}

TEST (EditorWindow, NoButtonOfTheWindowTakesTheKeyboardFocus)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    EXPECT_FALSE (anyButtonTakesFocus (editor));
}

TEST (EditorWindow, TheInstancesNoticeIsShownOnceForEightSeconds)
{
    FakeMachine machine;
    OpenEditor e (machine);
    e.instance.loaded.setPendingNotice ("The Default preset could not be written.");
    auto& editor = e.open();
    editor.timerCallback (gui::PluginEditor::stateTimer); // the window is seen
    EXPECT_EQ (editor.getHelpLine().getStatusText(), "The Default preset could not be written.");
    // Showing the notice also takes it from the instance, which is what keeps a second window from
    // repeating it.
    EXPECT_TRUE (e.instance.loaded.getPendingNotice().isEmpty());

    // The notice has to show even with the tooltips switched off.
    core::globalGuiSettings().tooltipsOn = false;
    machine.advance (7900);
    editor.timerCallback (gui::PluginEditor::resizeHelpTimer);
    EXPECT_EQ (editor.getHelpLine().getShownHelpText(), "The Default preset could not be written.");
    // 7900 + 200 = 8100 ms since the notice appeared, so the two checks lie just either side of
    // the eight seconds.
    machine.advance (200);
    editor.timerCallback (gui::PluginEditor::resizeHelpTimer);
    editor.timerCallback (gui::PluginEditor::resizeHelpTimer);
    EXPECT_NE (editor.getHelpLine().getShownHelpText(), "The Default preset could not be written.");
    core::globalGuiSettings().tooltipsOn = true;
}

// The settings file could not be read and was set aside when the first instance
// started: the first window seen says so, later ones do not.
TEST (EditorWindow, TheFirstWindowTellsOfAnUnreadableSettingsFile)
{
    const auto file = bank::makeGlobalSettingsOptions().getDefaultFile();
    file.getParentDirectory().createDirectory();
    // A bare ampersand is not well-formed XML, so parsing fails. This must be written before
    // OpenEditor, whose instance reads the settings as it is built.
    ASSERT_TRUE (file.replaceWithText ("<PROPERTIES><VALUE name=\"a\" val=\"&\"/></PROPERTIES>"));

    FakeMachine machine;
    OpenEditor first (machine);
    auto& editor = first.open();
    editor.timerCallback (gui::PluginEditor::stateTimer);
    const auto& status = editor.getHelpLine().getStatusText();
    EXPECT_TRUE (status.startsWith ("The settings file could not be read")) << status;
    auto image = t618test::render (editor); // paint places the help line
    EXPECT_TRUE (editor.getHelpLine().fits (status, (float) editor.getHeight())) << "the whole notice shows";
    // Opened in the same process while the first is still open: the notice is given once for all
    // instances, not once for each.
    OpenEditor second (machine);
    auto& later = second.open();
    later.timerCallback (gui::PluginEditor::stateTimer);
    EXPECT_EQ (later.getHelpLine().getStatusText(), "");
}

// A window the user never sees takes no notice: one a host builds only to learn
// whether there is one and deletes at once, or one that is never made viewable. The
// first window seen tells the instance's notice and the settings file's.
enum class UnseenWindow
{
    // The machine reports the window as viewable, but it is closed before any state tick runs.
    builtAndDeleted,
    // State ticks do run, but the machine answers that the window cannot be seen.
    neverViewable
};

class EditorWindowUnseen : public ::testing::TestWithParam<UnseenWindow>
{
};

TEST_P (EditorWindowUnseen, LeavesTheNoticesToTheFirstWindowSeen)
{
    const auto file = bank::makeGlobalSettingsOptions().getDefaultFile();
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText ("<PROPERTIES><VALUE name=\"a\" val=\"&\"/></PROPERTIES>"));

    FakeMachine machine;
    OpenEditor e (machine);
    e.instance.loaded.setPendingNotice ("The Default preset could not be written.");
    machine.viewable = GetParam() != UnseenWindow::neverViewable;
    auto& unseen = e.open();
    if (GetParam() == UnseenWindow::neverViewable)
        for (int tick = 0; tick < 3; ++tick)
        {
            unseen.timerCallback (gui::PluginEditor::stateTimer);
            // A full period passes between ticks, so even a window still taken for shown is due to
            // ask again each time.
            machine.advance (gui::PluginEditor::shownViewabilityPeriodMs);
        }
    EXPECT_EQ (unseen.getHelpLine().getStatusText(), "");
    // The instance outlives its window, so its untouched notice is still there for the next one.
    e.close();

    machine.viewable = true;
    auto& seen = e.open();
    seen.timerCallback (gui::PluginEditor::stateTimer);
    const auto& status = seen.getHelpLine().getStatusText();
    // One tick delivers both notices in a single status text, the instance's first.
    EXPECT_TRUE (status.startsWith ("The Default preset could not be written.")) << status;
    EXPECT_TRUE (status.contains ("The settings file could not be read")) << status;
}

std::string unseenName (const ::testing::TestParamInfo<UnseenWindow>& window)
{
    // GoogleTest needs these names to be unique and plain, without spaces or punctuation. A new
    // enum value needs its own name here and an entry in the list below.
    return window.param == UnseenWindow::builtAndDeleted ? "BuiltAndDeleted" : "NeverViewable";
}

INSTANTIATE_TEST_SUITE_P (Windows, EditorWindowUnseen,
                          ::testing::Values (UnseenWindow::builtAndDeleted, UnseenWindow::neverViewable), unseenName);

TEST (EditorWindow, AClickOnTheHelpLineSwitchesTheTooltips)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    auto image = t618test::render (editor); // paint places the help line
    // The area is in the editor's coordinates, so the press is made on the editor itself.
    const auto inLine = editor.getHelpLine().getArea().getCentre();
    const bool before = core::globalGuiSettings().tooltipsOn.load();

    press (editor, editor, inLine);
    EXPECT_NE (core::globalGuiSettings().tooltipsOn.load(), before);
    machine.advance (100);
    press (editor, editor, { 5.0f, 5.0f }); // elsewhere on the background
    EXPECT_NE (core::globalGuiSettings().tooltipsOn.load(), before);
    // The second switch also leaves the shared setting as the test found it.
    press (editor, editor, inLine);
    EXPECT_EQ (core::globalGuiSettings().tooltipsOn.load(), before);
}

TEST (EditorWindow, AClickThatClosedTheAboutBoxDoesNotAlsoSwitchTheTooltips)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    auto image = t618test::render (editor);
    const bool before = core::globalGuiSettings().tooltipsOn.load();

    editor.getEditorMenu().handleResult (gui::EditorMenu::aboutId);
    editor.timerCallback (gui::PluginEditor::stateTimer);
    EXPECT_TRUE (editor.getAbout().getBox().isVisible());
    EXPECT_FALSE (editor.getPanel().isVisible());

    press (editor, editor.getAbout().getBox().link, { 1.0f, 1.0f });
    EXPECT_EQ (editor.getAbout().getBox().shownMode, 1) << "the link leaves the box open";

    // With the box open, this press only closes it. The mode changes at once, while the visibility
    // of box and panel follows at the next state tick.
    press (editor, editor, editor.getHelpLine().getArea().getCentre());
    EXPECT_EQ (editor.getAbout().getBox().shownMode, 0);
    // Only 30 ms pass, so the next press still falls within the 60 ms in which the help line
    // ignores clicks.
    machine.advance (30);
    editor.timerCallback (gui::PluginEditor::stateTimer);
    EXPECT_FALSE (editor.getAbout().getBox().isVisible());
    EXPECT_TRUE (editor.getPanel().isVisible());
    press (editor, editor, editor.getHelpLine().getArea().getCentre());
    EXPECT_EQ (core::globalGuiSettings().tooltipsOn.load(), before) << "within 60 ms of closing the box";
}

TEST (EditorWindow, APressOutsideTheBrowserClosesItUnlessItHoldsAPanel)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    editor.getBar().onToggleBrowser();
    ASSERT_TRUE (editor.getBrowser().isVisible());

    press (editor, editor.getBar(), { 1.0f, 1.0f });
    press (editor, editor.getBrowser(), { 1.0f, 1.0f });
    EXPECT_TRUE (editor.getBrowser().isVisible()) << "the bar and the browser keep it open";

    // Neither the bar nor the browser was hit, so the same kind of press now closes it.
    press (editor, editor.getPanel(), { 10.0f, 300.0f });
    EXPECT_FALSE (editor.getBrowser().isVisible());
}

TEST (EditorWindow, AtRestWithTheBrowserClosedItKeepsNoTextField)
{
    // Text fields wake the message thread while they exist (a caret timer each, and the
    // framework's pointer polling): about 20 times a second for the browser's four.
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    EXPECT_EQ (t618test::countTextEditors (editor), 0) << "a new window";

    editor.getBar().onToggleBrowser();
    EXPECT_EQ (t618test::countTextEditors (editor), 1) << "the browser's search field";
    const auto saveAs = juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);
    // Asserted because the count below depends on it: the key opens the edit panel, whose three
    // fields join the search field, 1 + 3 = 4.
    ASSERT_TRUE (editor.getBrowser().handleKey (saveAs, gui::PresetBrowser::KeySource::none));
    EXPECT_EQ (t618test::countTextEditors (editor), 4) << "and the edit panel's three";

    // The edit panel is still open here, so closing the browser must remove its fields as well as
    // the search field.
    editor.getBar().onToggleBrowser();
    ASSERT_FALSE (editor.getBrowser().isVisible());
    EXPECT_EQ (t618test::countTextEditors (editor), 0) << "closed again";
}

TEST (EditorWindow, ClosingWritesTheLayoutAndKeepsTheBarsName)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    // Only the bar is changed; closing the window is what carries the name into slot 0.
    editor.getBar().setPresetName ("Warm Vocal");
    e.close();
    EXPECT_EQ (e.instance.compare.getABSlots().getSlotName (0), "Warm Vocal");
    EXPECT_EQ (e.extra (ids::plotterBtn), "1");

    // A new window on the same instance, so the name has to come from what the instance kept.
    auto& reopened = e.open();
    EXPECT_EQ (reopened.getBar().getPresetName(), "Warm Vocal");
}
