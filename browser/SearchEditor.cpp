#include "browser/SearchEditor.h"

namespace t618::gui
{
bool SearchEditor::keyPressed (const juce::KeyPress& key)
{
    // A copy: the key may close the browser, which drops this field.
    if (auto handler = onKey; handler && handler (key))
        return true;
    return ShapedTextEditor::keyPressed (key);
}
} // namespace t618::gui
