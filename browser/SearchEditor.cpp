#include "browser/SearchEditor.h"

namespace t618::gui
{
bool SearchEditor::keyPressed (const juce::KeyPress& key)
{
    if (onKey && onKey (key))
        return true;
    return juce::TextEditor::keyPressed (key);
}
} // namespace t618::gui
