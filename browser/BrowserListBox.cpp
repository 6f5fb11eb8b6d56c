/*
 * Passes each key to the owner's hook, then to JUCE's own handling, and compares the selected row
 * around that second step to detect a move. After the children are painted, it draws the stored
 * sentence over a list whose model reports no rows.
 */
#include "browser/BrowserListBox.h"

#include "browser/BrowserPalette.h"
#include "look/ScriptText.h"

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

    // Read only after onKey has declined the key, so a selection made inside that hook is not
    // reported as a move by this list.
    const auto before = getSelectedRow();
    if (! juce::ListBox::keyPressed (key))
        return false;

    const auto after = getSelectedRow();
    if (after != before && onSelectionMovedByKey)
        onSelectionMovedByKey (after);
    return true;
}

void BrowserListBox::setEmptyText (const juce::String& text)
{
    if (text == emptyText)
        return;
    emptyText = text;
    repaint();
}

void BrowserListBox::paintOverChildren (juce::Graphics& g)
{
    juce::ListBox::paintOverChildren (g);
    if (emptyText.isEmpty() || getModel() == nullptr || getModel()->getNumRows() > 0)
        return;

    const auto height = (float) getRowHeight();
    g.setColour (browserColours::get (browserColours::dimText));
    g.setFont (juce::Font (0.55f * height));
    ScriptText::drawFittedText (g, emptyText, getLocalBounds().reduced (juce::roundToInt (0.5f * height)),
                                juce::Justification::centred, 4);
}
} // namespace t618::gui
