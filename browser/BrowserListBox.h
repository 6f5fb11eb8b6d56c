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
    void paintOverChildren (juce::Graphics& g) override;

    /** A sentence shown across the list while it has no rows (empty: none). */
    void setEmptyText (const juce::String& text);
    const juce::String& getEmptyText() const { return emptyText; }

    /** Asked first; true means the key was consumed. */
    std::function<bool (const juce::KeyPress&)> onKey;
    /** The list's own key handling moved the selection to this row. */
    std::function<void (int)> onSelectionMovedByKey;

private:
    juce::String emptyText;
};
} // namespace t618::gui
