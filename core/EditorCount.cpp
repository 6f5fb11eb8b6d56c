/*
 * Counts an editor from add until its deletion callback, which also drops the listener.
 */
#include "core/EditorCount.h"

namespace t618::core
{
void EditorCount::add (juce::Component& editor)
{
    ++count;
    editor.addComponentListener (this);
}

void EditorCount::componentBeingDeleted (juce::Component& editor)
{
    editor.removeComponentListener (this);
    --count;
}
} // namespace t618::core
