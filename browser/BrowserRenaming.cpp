// The panel's other tasks: NEW FOLDER, RENAME FOLDER, RENAME of a preset and EDIT
// DESCRIPTION AND TAGS, with the loaded preset and the stars following a rename.

#include "browser/ZRBankBrowser.h"

#include "bank/BankPaths.h"
#include "bank/Favourites.h"
#include "bank/NoReplaceMove.h"
#include "bank/PresetFile.h"
#include "bank/PresetRules.h"
#include "browser/BankTargets.h"
#include "browser/BrowserPalette.h"
#include "browser/PresetNames.h"
#include "model/Identifiers.h"

namespace t618::gui
{
namespace
{
// Asks for the file again after a failed read, to tell one that is there but unreadable from one
// that is gone. The second argument ends the sentence: "nothing renamed" gives "Moved or vanished;
// nothing renamed."
juce::String describeUnreadable (const juce::File& file, const juce::String& whatDidNotHappen)
{
    return file.existsAsFile() ? juce::String ("Could not read that file.")
                               : "Moved or vanished; " + whatDidNotHappen + ".";
}
} // namespace

// Sets the shared save panel up for a folder name and leaves the work to applyFolderPanel. It is
// also the first half of beginRenameFolder, which changes the wording afterwards.
void ZRBankBrowser::doNewFolder()
{
    if (view != folderView)
    {
        showMessage ("Pick a folder on the left first; " + viewName()
                     + " is a view, not a place a folder can go inside.");
        return;
    }

    // The reset goes first, so that the mode, labels and visibility set below are made on top of
    // it.
    resetSavePanel();
    folderPanelMode = true;
    // Fixed when the panel opens: applyFolderPanel uses this parent, not the folder that happens
    // to be selected when OK is pressed.
    newFolderParent = juce::isPositiveAndBelow (folderIndex, folders.size()) ? folders[folderIndex] : juce::File();

    const auto where = folderIndex == 0 ? juce::String ("the top of the bank") : quoted (getFolderLabel (folderIndex));
    savePanel.infoText =
        "The new folder goes inside " + where + ". Right-click a folder to create one inside that folder instead.";

    // A folder has just a name, so the description and tag fields are hidden.
    for (auto* c : std::initializer_list<juce::Component*> { &savePanel.descriptionLabel, &savePanel.descriptionEditor,
                                                             &savePanel.descriptionCounter, &savePanel.tagsLabel,
                                                             &savePanel.tagsEditor, &savePanel.tagCounter })
        c->setVisible (false);
    savePanel.nameLabel.setText ("FOLDER NAME", juce::dontSendNotification);
    savePanel.nameEditor.setText ({}, false);

    // The panel is shared by several tasks, so each one installs its own OK handler before opening
    // it.
    savePanel.okButton.onClick = [this] { applyFolderPanel(); };
    openSavePanel (savePanel.nameEditor);
}

// Lets doNewFolder open the panel, then turns it into a rename. The target is set after that call,
// and its being non-empty is what makes applyFolderPanel rename instead of create.
void ZRBankBrowser::beginRenameFolder (const juce::File& folder)
{
    doNewFolder();
    // In Favorites and Search doNewFolder shows a message and returns, so there may be no panel to
    // adapt.
    if (! savePanel.isVisible())
        return;

    renameFolderTarget = folder;
    savePanel.nameEditor.setText (folder.getFileName(), false);
    savePanel.infoText = "Rename the folder. The presets inside keep their own names untouched.";
    savePanel.nameLabel.setText ("RENAME FOLDER", juce::dontSendNotification);
    savePanel.repaint();
}

// Serves both folder tasks, told apart by renameFolderTarget. Each check that fails returns with
// the panel still open, so the name can be corrected and tried again.
void ZRBankBrowser::applyFolderPanel()
{
    const auto name = savePanel.nameEditor.getText().trim();
    // Noted before anything moves, because the lists are rebuilt later and the selection must then
    // be found again under its new path.
    const auto selected = rememberSelectedPreset();

    if (! passesRule (bank::validatePresetName (name)))
        return;

    const auto renaming = renameFolderTarget != juce::File();
    const auto parent = renaming ? renameFolderTarget.getParentDirectory() : newFolderParent;
    const auto newFolder = bank::childFileForName (parent, name);

    // Searches folders afresh, so it must run after rebuildLists; the new name can put the folder
    // at another index.
    const auto showNewFolder = [this, &newFolder]
    {
        const auto i = folders.indexOf (newFolder);
        if (i >= 0)
        {
            showFolder (i);
            selectCatRow (i + CatModel::firstFolderRow);
        }
    };

    if (renaming)
    {
        // A copy, since renameFolderTarget is cleared further down while the old path is still
        // needed to move the selection.
        const auto old = renameFolderTarget;
        // The same name closes the panel without touching the disk.
        if (name == old.getFileName())
        {
            savePanel.setVisible (false);
            folderPanelMode = false;
            return;
        }
        // Where file names ignore case, juce::File treats two paths that differ only in capitals
        // as equal, so such a rename is not refused as a clash with itself.
        if (newFolder != old && newFolder.exists())
        {
            showMessage (quoted (name) + " already exists.");
            return;
        }
        // Both paths have to pass isBankTarget before the move is tried, as || stops at the first
        // failure. The move must not replace anything either, for the name could be taken after
        // the exists check above.
        if (! isBankTarget (old) || ! isBankTarget (newFolder) || ! bank::moveWithoutReplacing (old, newFolder))
        {
            showMessage ("Could not rename that folder to " + quoted (name)
                         + ". Something took that name just now, or the bank refused the write.");
            return;
        }

        // The folder has already moved, so a failure to save the stars does not undo it; the error
        // is kept and added to the final message.
        juce::String starError;
        bank::retargetFavourites (old, newFolder, starError);
        noteStaleFolder (old);

        // isAChildOf covers deeper folders too, so a loaded preset two levels down also gets its
        // new path. Its name is kept, as only the folder's changed.
        const auto loaded = processor.getLoadedPreset().getFile();
        if (loaded != juce::File() && loaded.isAChildOf (old))
            processor.getLoadedPreset().moveTo (rebaseInto (loaded, old, newFolder),
                                                processor.getLoadedPreset().getName());

        renameFolderTarget = juce::File();
        savePanel.setVisible (false);
        folderPanelMode = false;
        rebuildLists();
        showNewFolder();
        // The selection remembered at the start carries the old path and must be rebased before it
        // can be found in the rebuilt list.
        if (selected != juce::File() && selected.isAChildOf (old))
            selectPresetRow (rebaseInto (selected, old, newFolder));

        juce::String text = "Folder renamed to " + quoted (name) + ".";
        if (starError.isNotEmpty())
            text << " The stars inside DID NOT FOLLOW: the favorites list could not be saved.";
        showMessage (text);
        return;
    }

    if (newFolder.isDirectory())
    {
        showMessage ("Folder " + quoted (name) + " already exists.");
        return;
    }
    // The folder is checked once more after creation, so a path that did not become a directory
    // ends in this message and not in a list without it.
    if (! isBankTarget (newFolder) || bank::ensureFolderExists (newFolder).failed() || ! newFolder.isDirectory())
    {
        showMessage ("Could not create that folder (permissions?)");
        return;
    }

    savePanel.setVisible (false);
    folderPanelMode = false;
    rebuildLists();
    showNewFolder();
    showMessage ("Folder " + quoted (name) + " ready; Save will put presets in it.");
}

// A selected preset wins. Without one, targetIsFolder decides between asking for a selection and
// renaming the folder on the left, where index 0, the bank itself, is refused.
void ZRBankBrowser::doRename()
{
    const auto row = fileList.getSelectedRow (0);
    if (! juce::isPositiveAndBelow (row, files.size()))
    {
        if (! targetIsFolder)
            showMessage ("Select a preset to rename, or pick a folder on the left.");
        else if (view != folderView)
            showMessage (viewName()
                         + " is a view, not a folder. Click a preset to rename it, or pick a folder on the "
                           "left.");
        else if (folderIndex >= 1 && folderIndex < folders.size())
            beginRenameFolder (folders[folderIndex]);
        else
            showMessage ("That is the preset bank itself, not a folder. Select a folder to rename it.");
        return;
    }

    resetSavePanel();
    renamePresetMode = true;
    const auto file = files[row];

    // The startup preset is found by its fixed name, so it is turned away before the panel opens.
    // The reset in this branch takes back the mode set just above.
    if (file == bank::getDefaultPresetFile())
    {
        showMessage (quoted ("Default")
                     + " is the startup preset and cannot be renamed. Every new instance looks for it by that name.");
        resetSavePanel();
        return;
    }

    // Taken before the read and held until OK, where applyRename compares it with the file. A
    // write during or after the read therefore shows as a change.
    const auto stamp = bank::readLoadedFileStamp (file);
    PresetData record;
    if (! bank::readPresetFile (file, record))
    {
        showMessage (describeUnreadable (file, "nothing renamed"));
        return;
    }

    savePanel.infoText.clear();
    savePanel.nameEditor.setText (presetNameOf (file), false);
    // The editor gets the note with the role flag off. applyRename later applies the record's own
    // roleFlag and channelRole to the edited text.
    savePanel.descriptionEditor.setText (bank::applyRoleToNote (record.note, false, 0), false);
    savePanel.tagsEditor.setText (bank::joinTags (record.tags), false);
    // The texts above were set without a change message, so the counters have to be updated by
    // hand.
    savePanel.updateDescriptionCount();
    savePanel.updateTagCount();

    const auto oldName = presetNameOf (file);
    // Everything is captured by value: the panel can stay open while the lists change, and the row
    // would not be a reliable way back to this file.
    savePanel.okButton.onClick = [this, record, file, oldName, stamp] { applyRename (record, file, oldName, stamp); };
    openSavePanel (savePanel.nameEditor);
}

// Makes all its checks first, then moves the file, the stars and the loaded record, and last
// rewrites the contents. A failure before the move changes nothing on disk; one after it is
// reported, and the move stands.
void ZRBankBrowser::applyRename (const PresetData& record, const juce::File& file, const juce::String& oldName,
                                 const bank::LoadedFileStamp& stampAtOpening)
{
    const auto typed = savePanel.nameEditor.getText().trim();
    if (! passesRule (bank::validatePresetName (typed)))
        return;
    if (! checkDescription (savePanel.descriptionEditor.getText()) || ! checkTags (savePanel.tagsEditor.getText()))
        return;

    // Tells three cases apart: a folder now has the preset's name, the file alone is gone, or the
    // folder that held it is gone. Nothing is searched for elsewhere.
    if (! file.existsAsFile())
    {
        if (file.getParentDirectory().isDirectory())
            showMessage (file.isDirectory()
                             ? "A folder now has the name " + quoted (oldName)
                                   + ". The preset file is gone. Nothing was renamed."
                             : quoted (oldName) + " is gone (moved or deleted outside T618). Nothing was renamed.");
        else
            showMessage ("The folder that held " + quoted (oldName)
                         + " was renamed, moved or deleted outside T618. T618 does not guess which folder it became. "
                           "Nothing was renamed - close this, find the preset in the browser and rename it there.");
        return;
    }

    // The record was read when the panel opened. Going on after another write would put those
    // older contents over the newer ones.
    if (bank::hasChangedOnDisk (file, stampAtOpening))
    {
        showMessage (quoted (oldName) + " changed on disk since you opened RENAME (another instance, or "
                     + "the file manager"
                     + "). Nothing was renamed - close this and reopen RENAME to work from the current contents.");
        return;
    }

    auto renamed = record;
    // Applying the role can alter the typed name, so the result is checked against the name rule
    // again below, although the typed text has already passed.
    renamed.name = bank::applyRoleToName (typed, record.roleFlag, record.channelRole);
    renamed.note = bank::applyRoleToNote (savePanel.descriptionEditor.getText(), record.roleFlag, record.channelRole);
    renamed.tags = bank::parseTagList (savePanel.tagsEditor.getText());
    if (! passesRule (bank::validatePresetName (renamed.name)))
        return;

    const auto newFile = bank::childFileForName (file.getParentDirectory(), renamed.name + ids::presetExtension);
    // With the name unchanged newFile equals file and is not a clash, which lets the description
    // or tags be edited on their own.
    if (newFile != file && newFile.existsAsFile())
    {
        showMessage (quoted (renamed.name) + " already exists there. Nothing was renamed.");
        return;
    }
    if (! isBankTarget (file) || ! isBankTarget (newFile) || ! bank::moveWithoutReplacing (file, newFile))
    {
        showMessage ("Could not rename that file to " + quoted (renamed.name)
                     + ". Something took that name just now, or the folder refused the write. Nothing was renamed.");
        return;
    }

    juce::String starError;
    bank::retargetFavourites (file, newFile, starError);
    // An unchanged path is still valid, so it must not be noted as stale.
    if (newFile != file)
        noteStaleFile (file);

    const auto loaded = processor.getLoadedPreset().getFile();
    // Worked out from the path before moveTo changes the record, and needed again below for
    // loadedName.
    const auto wasLoaded = loaded == file;
    // The move kept the file's stamp; the loaded record follows it, and the rewrite
    // below refreshes the record only when nothing else wrote the file since the load.
    if (wasLoaded)
        processor.getLoadedPreset().moveTo (newFile, renamed.name);
    const auto beforeRewrite = bank::readLoadedFileStamp (newFile);
    const auto written = bank::rewritePresetMetadata (newFile, renamed);
    if (written)
        processor.getLoadedPreset().restampAfterOwnRewrite (newFile, beforeRewrite);

    // The second case is a loaded preset with no file on record, known by name alone: it follows
    // the rename when its name was the old one.
    if (wasLoaded || (loaded == juce::File() && loadedName == oldName))
    {
        loadedName = renamed.name;
        if (onLoadedRenamed)
            onLoadedRenamed (loadedName);
    }

    savePanel.setVisible (false);
    rebuildLists();
    // Has to follow the rebuild, since the new file is not in the list before it.
    selectPresetRow (newFile);

    juce::String text = "Renamed to " + renamed.name;
    if (! written)
        text << ", but could not update the file's contents - its description and tags are still the old ones.";
    if (starError.isNotEmpty())
        text << " Its star DID NOT FOLLOW: the favorites list could not be saved.";
    showMessage (text);
}

// Uses the same panel as a rename, but with the name locked. The OK handler gets just the file and
// not the record, because applyMetadata passes on nothing but the note and tags.
void ZRBankBrowser::doEditMetadata()
{
    const auto row = fileList.getSelectedRow (0);
    if (! juce::isPositiveAndBelow (row, files.size()))
    {
        showMessage ("Select a preset first, then EDIT DESCRIPTION AND TAGS.");
        return;
    }

    const auto file = files[row];
    PresetData record;
    if (! bank::readPresetFile (file, record))
    {
        showMessage (describeUnreadable (file, "nothing changed"));
        return;
    }

    // Comes after the read, so an unreadable file leaves the panel as it was.
    resetSavePanel();
    metadataMode = true;
    savePanel.nameEditor.setReadOnly (true);
    savePanel.nameEditor.setColour (juce::TextEditor::textColourId, browserColours::get (browserColours::fixedName));
    savePanel.nameEditor.setText (presetNameOf (file), false);
    // In a JUCE TextEditor the text colour set above applies to text added from then on; this call
    // recolours what is already in the editor.
    savePanel.nameEditor.applyColourToAllText (browserColours::get (browserColours::fixedName));
    savePanel.nameLabel.setText ("NAME (fixed - this edits the description and tags only)", juce::dontSendNotification);
    savePanel.descriptionEditor.setText (bank::applyRoleToNote (record.note, false, 0), false);
    savePanel.tagsEditor.setText (bank::joinTags (record.tags), false);
    savePanel.infoText.clear();
    savePanel.updateDescriptionCount();
    savePanel.updateTagCount();

    savePanel.okButton.onClick = [this, file] { applyMetadata (file); };
    openSavePanel (savePanel.descriptionEditor);
}

// Checks the texts, then that the file still exists, and writes last. Each failure leaves the
// panel open with what was typed.
void ZRBankBrowser::applyMetadata (const juce::File& file)
{
    const auto description = savePanel.descriptionEditor.getText();
    if (! checkDescription (description) || ! checkTags (savePanel.tagsEditor.getText()))
        return;

    if (! file.existsAsFile())
    {
        showMessage (quoted (presetNameOf (file)) + " is gone (moved or deleted outside T618). Nothing was written.");
        return;
    }

    // Read just before the write, so that the call after it can compare the file's state from
    // before this rewrite with the one on record for the loaded preset.
    const auto before = bank::readLoadedFileStamp (file);
    if (! isBankTarget (file)
        || ! bank::rewritePresetNoteAndTags (file, description, bank::parseTagList (savePanel.tagsEditor.getText())))
    {
        showMessage ("Could not update that preset's description and tags.");
        return;
    }
    processor.getLoadedPreset().restampAfterOwnRewrite (file, before);

    savePanel.setVisible (false);
    metadataMode = false;
    showPresetHover (fileList.getSelectedRow (0));
    // Search matches descriptions and tags, so the edit may change which presets belong in the
    // list. A folder's list does not depend on them and stays.
    if (view != folderView)
        rebuildViewLater();

    showMessage ("Description and tags updated for " + quoted (presetNameOf (file)) + ".");
}

void ZRBankBrowser::applyTagMenuResult (const juce::File& file, const juce::StringArray& offered, int id)
{
    // The row is selected first because doEditMetadata works on the selected row and takes no
    // file.
    if (id == tagMenuEditId)
    {
        selectPresetRow (file);
        doEditMetadata();
    }
    else if (id >= tagMenuFirstTagId && id < tagMenuFirstTagId + offered.size())
        toggleTag (file, offered[id - tagMenuFirstTagId]);
}
} // namespace t618::gui
