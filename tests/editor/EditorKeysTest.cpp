// Keys in the window: the arrows move the control pressed last or none, a key the
// window does not use is left to the host, and a text field that opens holds the keys.
// A real window under the X server, driven through its peer as the server drives it.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "common/MessagePump.h"
#include "common/TestNames.h"
#include "common/X11Atoms.h"
#include "core/GlobalGuiSettings.h"

#include <optional>
#include <ostream>

using namespace t618;
using t618test::FakeMachine;
using t618test::OpenEditor;

namespace
{
const bool windowManagerAtomsMade = (t618test::ensureWindowManagerAtoms(), true);

class EditorKeys : public ::testing::Test
{
protected:
    EditorKeys() : EditorKeys (false) {}
    /** The window in the wide layout (with the display) or the narrow one (the panel alone). */
    explicit EditorKeys (bool wide) : editor (open (wide)) {}
    // The shared layout setting as the test found it: a press on the layout switch sets it.
    ~EditorKeys() override { core::globalGuiSettings().analyserOpen = layoutSetting; }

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
    void press (juce::Component& c) { pressAt (editor.getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat()); }

    /** A left click at a point of the window. */
    void pressAt (juce::Point<float> at)
    {
        // Presses a second apart: never one double-click over two components.
        mouse (at, juce::ModifierKeys::leftButtonModifier, time += 1000);
        mouse (at, {}, time += 50);
        t618test::pumpMessages (20);
    }

    /** A left click as it comes in a host under a window manager that focuses on click:
        the manager gives the server's focus to the host's frame, so the window loses
        it; the press comes, and the framework's answer to it (asking the focus back)
        brings the focus in before the release. */
    void pressThroughTheManager (juce::Point<float> at)
    {
        peer().handleFocusLoss();
        mouse (at, juce::ModifierKeys::leftButtonModifier, time += 1000);
        peer().handleFocusGain();
        mouse (at, {}, time += 50);
        t618test::pumpMessages (20);
    }

    /** A press on the component, a drag of some pixels up and the release. */
    void drag (juce::Component& c)
    {
        const auto at = editor.getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
        const auto down = juce::ModifierKeys::leftButtonModifier;
        mouse (at, down, time += 1000);
        for (float dy = 4.0f; dy <= 16.0f; dy += 4.0f)
            mouse (at.translated (0.0f, -dy), down, time += 20);
        mouse (at.translated (0.0f, -16.0f), {}, time += 20);
        t618test::pumpMessages (20);
    }

    void mouse (juce::Point<float> at, juce::ModifierKeys buttons, juce::int64 when)
    {
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons, 1.0f, 0.0f, when);
    }

    /** A point of the window where a click reaches the component itself (not what lies
        over or under it), nearest its middle; nullopt where none does. */
    std::optional<juce::Point<float>> pointOn (juce::Component& c)
    {
        const auto centre = c.getLocalBounds().getCentre();
        std::optional<juce::Point<int>> best;
        for (int y = 0; y < c.getHeight(); ++y)
            for (int x = 0; x < c.getWidth(); ++x)
            {
                const juce::Point<int> p { x, y };
                if (editor.getComponentAt (editor.getLocalPoint (&c, p)) != &c)
                    continue;
                if (! best || p.getDistanceFrom (centre) < best->getDistanceFrom (centre))
                    best = p;
            }
        if (! best)
            return std::nullopt;
        return editor.getLocalPoint (&c, *best).toFloat();
    }

    /** Whether the window used the key; one it does not use goes on to the host. */
    bool key (const juce::KeyPress& k) { return peer().handleKeyPress (k); }

    gui::PluginGUI& panel() { return editor.getPanel(); }
    /** The stepped frequency knob of the HI MID band. */
    gui::PanelSlider& steppedKnob() { return panel().getBand (2).stepped; }
    /** The gain fader of the HIGH band. */
    gui::PanelSlider& gainFader() { return panel().getBand (3).gain; }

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
    int layoutSetting = -1;
    gui::PluginEditor& editor;

private:
    gui::PluginEditor& open (bool wide)
    {
        // After the instance read the settings file.
        layoutSetting = core::globalGuiSettings().analyserOpen.load();
        if (wide)
            core::globalGuiSettings().analyserOpen = 1;
        return e.open();
    }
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

namespace
{
using ControlOf = juce::Component& (*) (gui::PluginEditor&);

/** The panel's control of a name and type (a switch, a knob) that stands first. */
template <typename Type>
Type& panelControl (gui::PluginEditor& editor, const juce::String& name)
{
    for (auto* child : editor.getPanel().getChildren())
        if (auto* typed = dynamic_cast<Type*> (child); typed != nullptr && child->getName() == name)
            return *typed;
    ADD_FAILURE() << "no control named " << name;
    return *dynamic_cast<Type*> (editor.getPanel().getChildren().getFirst());
}

/** A control a click on which leaves the arrows with no control of the panel. */
struct KeylessControl
{
    const char* name;
    ControlOf control;
    bool wide = false; // shown in the wide layout only
};

inline void PrintTo (const KeylessControl& c, std::ostream* os)
{
    *os << c.name;
}

constexpr int lowBand = 0, highBand = 3;

template <const juce::String& id>
juce::Component& panelSwitch (gui::PluginEditor& e)
{
    return panelControl<juce::Button> (e, id);
}

template <int zone>
juce::Component& highShapeButton (gui::PluginEditor& e)
{
    return e.getPanel().getBand (highBand).zones[zone];
}

template <int chip>
juce::Component& displayChip (gui::PluginEditor& e)
{
    return e.getDisplay().getChips().get (chip);
}

const KeylessControl keylessControls[] {
    { "HighBandOnSwitch",
      [] (gui::PluginEditor& e) -> juce::Component& { return e.getPanel().getBand (highBand).onSwitch; } },
    { "LowBandOnSwitch",
      [] (gui::PluginEditor& e) -> juce::Component& { return e.getPanel().getBand (lowBand).onSwitch; } },
    { "StepSwitch",
      [] (gui::PluginEditor& e) -> juce::Component& { return e.getPanel().getBand (highBand).stepSwitch; } },
    { "ShapeButtonLeft", highShapeButton<0> },
    { "ShapeButtonMiddle", highShapeButton<1> },
    { "ShapeButtonRight", highShapeButton<2> },
    { "MeterInSwitch", [] (gui::PluginEditor& e) -> juce::Component& { return e.getPanel().getMeterButton (false); } },
    { "MeterOutSwitch", [] (gui::PluginEditor& e) -> juce::Component& { return e.getPanel().getMeterButton (true); } },
    { "LevelReadout", [] (gui::PluginEditor& e) -> juce::Component& { return e.getPanel().getMeter(); } },
    { "LowPassSwitch", panelSwitch<ids::lpActvBtn> },
    { "HighPassSwitch", panelSwitch<ids::hpActvBtn> },
    { "LowShelfSwitch", panelSwitch<ids::lsActvBtn> },
    { "HighShelfSwitch", panelSwitch<ids::hsActvBtn> },
    { "BypassSwitch", panelSwitch<ids::bypassBtn> },
    { "PolaritySwitch", panelSwitch<ids::polBtn> },
    { "OversamplingSwitch", panelSwitch<ids::osBtn> },
    { "HammerSwitch", panelSwitch<ids::hammerActvBtn> },
    { "DualMonoSwitch", panelSwitch<ids::dualMonoBtn> },
    { "PanelBackground", [] (gui::PluginEditor& e) -> juce::Component& { return e.getPanel(); } },
    { "MenuButton", [] (gui::PluginEditor& e) -> juce::Component& { return e.getEditorMenu().getButton(); } },
    { "CompareSwitch", [] (gui::PluginEditor& e) -> juce::Component& { return e.getCompare().getSwitch(); } },
    { "CompareCopyButton", [] (gui::PluginEditor& e) -> juce::Component& { return e.getCompare().getCopyButton(); } },
    { "HighPassPositionSwitch",
      [] (gui::PluginEditor& e) -> juce::Component& { return e.getHighPassPosition().getButton(); } },
    { "LayoutSwitch", [] (gui::PluginEditor& e) -> juce::Component& { return e.getSizing().getLayoutSwitch(); } },
    { "InChip", displayChip<gui::DisplayChipRow::inChip>, true },
    { "OutChip", displayChip<gui::DisplayChipRow::outChip>, true },
    { "RangeChip", displayChip<gui::DisplayChipRow::rangeChip>, true },
    { "AnalyserChip", displayChip<gui::DisplayChipRow::analyserChip>, true },
    { "KeysChip", displayChip<gui::DisplayChipRow::keysChip>, true },
};

class EditorKeysAfterAKeylessPress : public EditorKeys, public ::testing::WithParamInterface<KeylessControl>
{
protected:
    EditorKeysAfterAKeylessPress() : EditorKeys (GetParam().wide) {}
};
} // namespace

// After a fader drag a click on a switch, a shape button, a chip or the background
// leaves the arrows with no control of the panel: they move nothing there.
TEST_P (EditorKeysAfterAKeylessPress, TheArrowsMoveNoControlOfThePanel)
{
    drag (gainFader());
    ASSERT_TRUE (gainFader().hasKeyboardFocus (true)) << "the dragged fader does not hold the keys";
    auto& control = GetParam().control (editor);
    ASSERT_TRUE (control.isShowing());
    const auto at = pointOn (control);
    ASSERT_TRUE (at.has_value()) << "no click reaches the control";
    pressThroughTheManager (*at);

    const double gain = gainFader().getValue();
    for (const auto code : { juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::downKey })
        key (juce::KeyPress (code));
    EXPECT_EQ (gainFader().getValue(), gain) << "the arrows moved the fader dragged before";
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    EXPECT_FALSE (focused != nullptr && panel().isParentOf (focused))
        << focused->getName() << " of the panel holds the keys";
}

INSTANTIATE_TEST_SUITE_P (Table, EditorKeysAfterAKeylessPress, ::testing::ValuesIn (keylessControls),
                          t618test::PrintedName());

namespace
{
/** A knob or fader a user can drag, and whether its band's steps are on for it
    (the stepped knob lies over the frequency knob and shows while they are). */
struct DraggableControl
{
    const char* name;
    const juce::String* id;
    enum class Steps
    {
        any,
        on,
        off
    } steps = Steps::any;
    int band = -1;
};

inline void PrintTo (const DraggableControl& c, std::ostream* os)
{
    *os << c.name;
}

using Steps = DraggableControl::Steps;

const DraggableControl draggableControls[] {
    { "OutputKnob", &ids::outGainSldr },
    { "TrimKnob", &ids::trimOutS },
    { "MixKnob", &ids::mixSldr },
    { "VoicingKnob", &ids::voicingSldr },
    { "LowPassKnob", &ids::lpfSldr },
    { "HighPassKnob", &ids::hpfSldr },
    { "LowShelfGainKnob", &ids::lsfGainSldr },
    { "LowShelfFrequencyKnob", &ids::lsFreqSldr },
    { "HighShelfGainKnob", &ids::hsGainSldr },
    { "HighShelfFrequencyKnob", &ids::hsFreqSldr },
    { "TremorKnob", &ids::trGainSldr },
    { "LowGainFader", &ids::eq1GainSldr },
    { "LowFrequencyKnob", &ids::eq1FreqSldr, Steps::off, 0 },
    { "LowSteppedKnob", &ids::eq1StpFreqSldr, Steps::on, 0 },
    { "LowMidGainFader", &ids::eq2GainSldr },
    { "LowMidFrequencyKnob", &ids::eq2FreqSldr, Steps::off, 1 },
    { "LowMidSteppedKnob", &ids::eq2StpFreqSldr, Steps::on, 1 },
    { "HighMidGainFader", &ids::eq3GainSldr },
    { "HighMidFrequencyKnob", &ids::eq3FreqSldr, Steps::off, 2 },
    { "HighMidSteppedKnob", &ids::eq3StpFreqSldr, Steps::on, 2 },
    { "HighGainFader", &ids::eq4GainSldr },
    { "HighFrequencyKnob", &ids::eq4FreqSldr, Steps::off, 3 },
    { "HighSteppedKnob", &ids::eq4StpFreqSldr, Steps::on, 3 },
};

class EditorKeysAfterAPressOnAKnob : public EditorKeys, public ::testing::WithParamInterface<DraggableControl>
{
protected:
    /** Sets a band's steps by a click on its switch, as a user does. */
    void setSteps (int band, bool on)
    {
        auto& stepSwitch = panel().getBand (band).stepSwitch;
        if (stepSwitch.getToggleState() != on)
            press (stepSwitch);
        panel().timerCallback (gui::PluginGUI::mainTimer);
        ASSERT_EQ (stepSwitch.getToggleState(), on);
    }
};
} // namespace

// A press on any knob or fader hands it the arrows, and takes them from the control
// pressed before.
TEST_P (EditorKeysAfterAPressOnAKnob, TheArrowsMoveIt)
{
    const auto& c = GetParam();
    if (c.steps != Steps::any)
        setSteps (c.band, c.steps == Steps::on);
    auto& control = panelControl<gui::PanelSlider> (editor, *c.id);
    // The control pressed before: the mix knob, or the HIGH fader for the mix knob itself.
    auto& before = &control == &panelControl<gui::PanelSlider> (editor, ids::mixSldr)
                       ? gainFader()
                       : panelControl<gui::PanelSlider> (editor, ids::mixSldr);
    press (before);
    ASSERT_TRUE (before.hasKeyboardFocus (true));
    ASSERT_TRUE (control.isShowing());
    const auto at = pointOn (control);
    ASSERT_TRUE (at.has_value()) << "no click reaches the control";
    pressThroughTheManager (*at);

    // What the control shows changes with the first arrow that has room to move it.
    const double beforeValue = before.getValue();
    const auto shown = [&control] { return control.getTextFromValue (control.getValue()); };
    const auto start = shown();
    const bool atTop = control.getValue() >= control.getMaximum();
    EXPECT_TRUE (key (juce::KeyPress (atTop ? juce::KeyPress::downKey : juce::KeyPress::upKey)));
    EXPECT_NE (shown(), start) << "the arrows did not move the control pressed";
    EXPECT_EQ (before.getValue(), beforeValue) << "the arrows moved the control pressed before";
}

INSTANTIATE_TEST_SUITE_P (Table, EditorKeysAfterAPressOnAKnob, ::testing::ValuesIn (draggableControls),
                          t618test::PrintedName());

// The table above holds every knob and fader a click reaches.
TEST_F (EditorKeys, EveryKnobAndFaderIsInTheTable)
{
    for (const bool stepsOn : { false, true })
    {
        for (int band = 0; band < gui::PluginGUI::numBands; ++band)
        {
            auto& stepSwitch = panel().getBand (band).stepSwitch;
            if (stepSwitch.getToggleState() != stepsOn)
                press (stepSwitch);
        }
        panel().timerCallback (gui::PluginGUI::mainTimer);
        for (auto* child : panel().getChildren())
        {
            if (dynamic_cast<gui::PanelSlider*> (child) == nullptr || ! child->isShowing() || ! pointOn (*child))
                continue;
            const bool listed = std::any_of (std::begin (draggableControls), std::end (draggableControls),
                                             [child] (const auto& c) { return *c.id == child->getName(); });
            EXPECT_TRUE (listed) << child->getName() << (stepsOn ? " (steps on)" : " (steps off)");
        }
    }
}

// When the window regains the server's focus the framework hands the keys back to the
// control that held them when it lost it; after a press on another knob, that knob keeps them.
TEST_F (EditorKeys, AHandBackOfTheKeysGoesToTheControlPressedLast)
{
    auto& output = panelControl<gui::PanelSlider> (editor, ids::outGainSldr);
    const double gain = gainFader().getValue();
    press (gainFader());
    press (output);
    gainFader().grabKeyboardFocus(); // as the framework's hand-back gives it

    EXPECT_TRUE (output.hasKeyboardFocus (true));
    const auto shown = output.getTextFromValue (output.getValue());
    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_NE (output.getTextFromValue (output.getValue()), shown);
    EXPECT_EQ (gainFader().getValue(), gain);
}
