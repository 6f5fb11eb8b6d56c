#include "browser/BrowserListBox.h"

namespace t618::gui
{
BrowserListBox::BrowserListBox (const juce::String& name, juce::ListBoxModel* listModel)
    : juce::ListBox (name, listModel)
{
}

bool BrowserListBox::keyPressed (const juce::KeyPress& key)
{
    if (onKey && onKey (key))
        return true;

    const auto before = getSelectedRow();
    if (! juce::ListBox::keyPressed (key))
        return false;

    const auto after = getSelectedRow();
    if (after != before && onSelectionMovedByKey)
        onSelectionMovedByKey (after);
    return true;
}
} // namespace t618::gui
