#pragma once

#include <juce_core/juce_core.h>

namespace t618::gui
{
/** The question asked before a folder goes to the Trash, saying what goes with it. */
juce::String describeFolderDeletion (const juce::String& folderName, int presets, int otherFiles);
} // namespace t618::gui
