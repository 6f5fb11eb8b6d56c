#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace t618::gui
{
/** A list box that offers every key to its owner first and reports selection moves
    made by its own key handling. */
class BrowserListBox : public juce::ListBox
{
public:
    BrowserListBox (const juce::String& name, juce::ListBoxModel* listModel);

    bool keyPressed (const juce::KeyPress& key) override;

    /** Asked first; true means the key was consumed. */
    std::function<bool (const juce::KeyPress&)> onKey;
    /** The list's own key handling moved the selection to this row. */
    std::function<void (int)> onSelectionMovedByKey;
};
} // namespace t618::gui
