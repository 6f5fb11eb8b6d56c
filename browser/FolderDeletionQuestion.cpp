/*
 * Builds the confirmation sentence from a name and two counts its caller supplies, reading nothing
 * from disk itself.
 */
#include "browser/FolderDeletionQuestion.h"

namespace t618::gui
{
juce::String describeFolderDeletion (const juce::String& folderName, int presets, int otherFiles)
{
    juce::String text = "Move the folder \"" + folderName + "\" to the Trash?\n\n";
    if (presets == 0 && otherFiles == 0)
        return text + "It is empty.";

    text << "It contains " << presets << " preset" << (presets == 1 ? "" : "s");
    if (otherFiles > 0)
        text << " and " << otherFiles << " other file" << (otherFiles == 1 ? "" : "s");
    // The verb follows the sum of both counts: 1 preset and 0 files gives "goes", 1 preset and 1
    // file gives "go".
    text << (presets + otherFiles == 1 ? ", which goes with it." : ", which go with it.");
    return text + " You can put them back from the Trash.";
}
} // namespace t618::gui
