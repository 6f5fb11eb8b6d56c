#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace t618::gui
{
class PanelSlider;
class PluginGUI;

/** Where the keys go after a press in the window: to what the press gave them (a
    knob or fader, a text field, the display over a band, the window itself), or to
    no control of the panel. A press on something that takes no keys (a switch, a
    shape button, a chip, the background) takes them from the panel control that
    holds them, so the arrows move the control pressed last or none.

    When the window regains the server's focus the framework hands the keys back to
    the component that held them when it lost it. Under a window manager that gives
    the focus to the host's frame on every click, that loss comes just before a
    press and the hand-back just after it, undoing what the press chose: a panel
    control handed the keys that way passes them on to the press's choice. */
class KeyHolder
{
public:
    /** Watches the panel's knobs and faders (which the holder must not outlive). */
    KeyHolder (juce::Component& window, PluginGUI& panel);
    ~KeyHolder();

    /** After a press on a component of the window, once the component had it. */
    void notePress (juce::Component* pressed);

private:
    void keysHandedTo (PanelSlider& control, juce::Component::FocusChangeType cause);

    juce::Component& window;
    PluginGUI& panel;
    juce::Component::SafePointer<juce::Component> choice;

    JUCE_DECLARE_NON_COPYABLE (KeyHolder)
};
} // namespace t618::gui
