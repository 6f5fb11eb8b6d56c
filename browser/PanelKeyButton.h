#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace t618::gui
{
/** A button of the browser's inline panels: Space clicks it; every other key goes
    on to the parent, where Return and Escape act on the whole panel. */
template <typename ButtonType>
class PanelKeyButton : public ButtonType
{
public:
    using ButtonType::ButtonType;

    static constexpr int spaceKeyCode = 32;

    bool keyPressed (const juce::KeyPress& key) override
    {
        if (key.getKeyCode() != spaceKeyCode)
            return false;
        if (this->isEnabled())
            this->triggerClick();
        return true;
    }
};
} // namespace t618::gui
