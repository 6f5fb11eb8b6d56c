// Keys in the window: the arrows move the control pressed last or none, a key the
// window does not use is left to the host, and a text field that opens holds the keys.
// A real window under the X server, driven through its peer as the server drives it.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "common/MessagePump.h"
#include "common/X11Atoms.h"

using namespace t618;
using t618test::FakeMachine;
using t618test::OpenEditor;

namespace
{
const bool windowManagerAtomsMade = (t618test::ensureWindowManagerAtoms(), true);

class EditorKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (windowManagerAtomsMade);
        editor.addToDesktop (0);
        t618test::pumpMessages (100);
        ASSERT_NE (editor.getPeer(), nullptr);
    }

    void TearDown() override
    {
        if (editor.isOnDesktop())
            editor.removeFromDesktop();
    }

    juce::ComponentPeer& peer() { return *editor.getPeer(); }

    /** A left click at the middle of the component, as the server delivers it. */
    void press (juce::Component& c)
    {
        const auto at = editor.getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
        // Presses a second apart: never one double-click over two components.
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                                 juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, time += 1000);
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, {}, 1.0f, 0.0f, time += 50);
        t618test::pumpMessages (20);
    }

    /** Whether the window used the key; one it does not use goes on to the host. */
    bool key (const juce::KeyPress& k) { return peer().handleKeyPress (k); }

    gui::PluginGUI& panel() { return editor.getPanel(); }
    /** The stepped frequency knob of the HI MID band. */
    gui::MSlider& steppedKnob() { return panel().getBand (2).stepped; }
    /** The gain fader of the HIGH band. */
    gui::MSlider& gainFader() { return panel().getBand (3).gain; }

    // The mouse's history is the process's: each test's events come well after the
    // last test's, whatever order the tests run in.
    static juce::int64 nextStart()
    {
        static juce::int64 start = juce::Time::currentTimeMillis();
        return start += 600000;
    }
    juce::int64 time = nextStart();
    FakeMachine machine;
    OpenEditor e { machine };
    gui::PluginEditor& editor = e.open();
};
} // namespace

TEST_F (EditorKeys, TheArrowsMoveTheControlPressedLastOnly)
{
    ASSERT_TRUE (steppedKnob().isShowing());
    const double gain = gainFader().getValue(), step = steppedKnob().getValue();
    press (gainFader());
    press (steppedKnob());
    for (int i = 0; i < 3; ++i)
        key (juce::KeyPress (juce::KeyPress::upKey));

    EXPECT_EQ (gainFader().getValue(), gain) << "the fader pressed before the knob moved";
    EXPECT_NE (steppedKnob().getValue(), step) << "the knob pressed last did not move";
}

TEST_F (EditorKeys, AfterASwitchIsPressedTheArrowsMoveNoControl)
{
    const double gain = gainFader().getValue();
    press (gainFader());
    press (panel().getMeterButton (false));

    EXPECT_FALSE (key (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (gainFader().getValue(), gain);
}

// The server's focus can come and go at any time (the user visits the host, or the
// window's first focus arrives late): coming back hands the keys to no control.
TEST_F (EditorKeys, WhenTheWindowRegainsTheFocusTheArrowsMoveNoControl)
{
    const double gain = gainFader().getValue(), shape = panel().getBand (3).shape.getValue();
    for (const bool pressSwitchFirst : { false, true })
    {
        if (pressSwitchFirst)
        {
            press (gainFader());
            press (panel().getMeterButton (false));
        }
        peer().handleFocusLoss();
        peer().handleFocusGain();
        t618test::pumpMessages (20);

        EXPECT_FALSE (key (juce::KeyPress (juce::KeyPress::upKey))) << "after a switch: " << pressSwitchFirst;
        EXPECT_EQ (gainFader().getValue(), gain);
        EXPECT_EQ (panel().getBand (3).shape.getValue(), shape);
    }
}

TEST_F (EditorKeys, AKeyTheWindowDoesNotUseIsLeftToTheHost)
{
    press (gainFader());
    EXPECT_FALSE (key (juce::KeyPress ('q', {}, 'q')));
    EXPECT_FALSE (key (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_FALSE (key (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::commandModifier, 0)));
}

TEST_F (EditorKeys, TabNeverOpensAValueLabel)
{
    press (gainFader());
    for (int i = 0; i < 8; ++i)
    {
        key (juce::KeyPress (juce::KeyPress::tabKey));
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_EQ (dynamic_cast<juce::TextEditor*> (focused), nullptr) << "Tab " << i + 1 << " opened a label";
        ASSERT_EQ (dynamic_cast<juce::Label*> (focused), nullptr) << "Tab " << i + 1 << " focused a label";
    }
}

TEST_F (EditorKeys, TheNameFieldOfSaveAsHoldsTheKeys)
{
    editor.getBar().onToggleBrowser();
    t618test::pumpMessages (50);
    press (editor.getBrowser().getButtons().get (gui::BrowserButtons::Action::saveAs));
    auto* name = editor.getBrowser().getPanels().getSavePanel().getEditor (gui::SavePanel::Field::name);
    ASSERT_NE (name, nullptr);
    ASSERT_TRUE (name->isShowing());

    EXPECT_TRUE (name->hasKeyboardFocus (true));
    EXPECT_TRUE (peer().isFocused()) << "the window does not hold the server's input focus";
    name->selectAll();
    EXPECT_TRUE (key (juce::KeyPress ('x', {}, 'x')));
    EXPECT_EQ (name->getText(), "x");
    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (editor.getBrowser().getPanels().getSavePanel().isVisible());
}
