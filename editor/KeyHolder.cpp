#include "editor/KeyHolder.h"

#include "panel/PanelSlider.h"
#include "panel/PluginGUI.h"

namespace t618::gui
{
namespace
{
/** Whether a press leaves the keys with the component holding them: a press on it, on
    a part of it (a knob's value label), or on a control around it (a label whose field
    is open). A press on a container (the panel, the window) is not one on its controls. */
bool pressKeepsKeys (const juce::Component& panel, juce::Component& pressed, juce::Component& focused)
{
    return &pressed == &focused || focused.isParentOf (&pressed)
           || (panel.isParentOf (&pressed) && pressed.isParentOf (&focused));
}
} // namespace

KeyHolder::KeyHolder (juce::Component& w, PluginGUI& p) : window (w), panel (p)
{
    for (auto* child : panel.getChildren())
        if (auto* control = dynamic_cast<PanelSlider*> (child))
            control->onFocusGained = [this, control] (juce::Component::FocusChangeType cause)
            { keysHandedTo (*control, cause); };
}

KeyHolder::~KeyHolder()
{
    for (auto* child : panel.getChildren())
        if (auto* control = dynamic_cast<PanelSlider*> (child))
            control->onFocusGained = nullptr;
}

void KeyHolder::notePress (juce::Component* pressed)
{
    if (pressed == nullptr || (pressed != &window && ! window.isParentOf (pressed)))
        return;
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != nullptr && panel.isParentOf (focused) && ! pressKeepsKeys (panel, *pressed, *focused))
    {
        focused->giveAwayKeyboardFocus();
        focused = nullptr;
    }
    const bool inWindow = focused != nullptr && (focused == &window || window.isParentOf (focused));
    choice = inWindow ? focused : nullptr;
}

void KeyHolder::keysHandedTo (PanelSlider& control, juce::Component::FocusChangeType cause)
{
    // A press settles the keys once it has been handled; Tab moves them on by choice.
    if (cause == juce::Component::focusChangedByMouseClick)
        return;
    if (cause == juce::Component::focusChangedByTabKey)
    {
        choice = &control;
        return;
    }
    auto* chosen = choice.getComponent();
    if (chosen == &control)
        return;
    if (chosen != nullptr && chosen->isShowing() && chosen->getWantsKeyboardFocus())
        chosen->grabKeyboardFocus();
    else
        control.giveAwayKeyboardFocus();
}
} // namespace t618::gui
