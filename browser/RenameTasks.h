#pragma once

#include "bank/SavePlanning.h"
#include "browser/PanelTask.h"
#include "model/PresetData.h"

namespace t618::gui
{
/** The edit panel's other tasks: NEW FOLDER (inside the folder shown), RENAME FOLDER,
    RENAME of a preset (its name, description and tags together) and EDIT
    DESCRIPTION AND TAGS (the name stays). The loaded preset and the stars follow a
    rename; what was renamed or moved away is marked stale in the index. */
class RenameTasks : private PanelTask
{
public:
    RenameTasks (core::PresetTarget& presetTarget, BankView& bankView, BrowserLists& lists, BrowserIndex& index,
                 InlinePanels& panels, BrowserHost& host);

    void doNewFolder();
    void beginRenameFolder (const juce::File& folder);
    /** RENAME of the selected preset, or of the folder shown when the folder list was used last. */
    void doRename();
    void doEditMetadata();

private:
    /** OK of NEW FOLDER (renameTarget empty, a folder made in parent) and of RENAME FOLDER. */
    void applyFolderPanel (const juce::File& renameTarget, const juce::File& parent);
    void applyRename (const PresetData& record, const juce::File& file, const juce::String& oldName,
                      const bank::LoadedFileStamp& stampAtOpening);
    void applyMetadata (const juce::File& file);
};
} // namespace t618::gui
