/*
 * Fills the edit panel for making a folder, renaming a folder or preset, or editing a preset's
 * description and tags, and carries the task out on OK. The methods that open the panel give it an
 * action holding the files it was opened for, so a later change of selection does not redirect it.
 * The apply methods check the typed text, then the disk, then write; a refusal leaves the panel
 * open with a message. After a rename the stars, the index and the loaded-preset record are
 * brought up to date before the lists are rebuilt.
 */
#include "browser/RenameTasks.h"

#include "bank/BankPaths.h"
#include "bank/Favourites.h"
#include "bank/NoReplaceMove.h"
#include "bank/PresetFile.h"
#include "bank/PresetRules.h"
#include "browser/BankTargets.h"
#include "browser/PresetNames.h"
#include "browser/RuleChecks.h"
#include "model/Identifiers.h"

namespace t618::gui
{
namespace
{
// A file that still exists is called unreadable; a missing one is reported with the caller's words
// for what was left undone, as in "Moved or vanished; nothing renamed."
juce::String describeUnreadable (const juce::File& file, const juce::String& whatDidNotHappen)
{
    return file.existsAsFile() ? juce::String ("Could not read that file.")
                               : "Moved or vanished; " + whatDidNotHappen + ".";
}
} // namespace

RenameTasks::RenameTasks (core::PresetTarget& p, BankView& shownBank, BrowserLists& browserLists,
                          BrowserIndex& bankIndex, InlinePanels& inlinePanels, BrowserHost& browserHost)
    : PanelTask (p, shownBank, browserLists, bankIndex, inlinePanels, browserHost)
{
}

void RenameTasks::doNewFolder()
{
    if (! isFolderView ("Pick a folder on the left first; ", " is a view, not a place a folder can go inside."))
        return;

    // Hiding the panel destroys its text fields, so closing has to come before prepare, which
    // makes them again.
    panels.closeAll();
    panel.prepare (SavePanel::Mode::folder);
    // Held as a file and not as a list index, so the action still means this folder if the list
    // changes while the panel is open.
    const auto parent = bankView.getShownFolder();

    const auto folderIndex = bankView.getFolderIndex();
    // Index 0 is the bank's own top folder, which is described in words instead of by its label.
    const auto where =
        folderIndex == 0 ? juce::String ("the top of the bank") : quoted (bankView.getFolderLabel (folderIndex));
    panel.setInfo ("The new folder goes inside " + where
                   + ". Right-click a folder to create one inside that folder instead.");

    // Has to follow prepare, which makes the description and tags visible.
    panel.hideDescriptionAndTags();
    panel.setNameLabel ("FOLDER NAME");
    panel.setNameText ({}, false);

    panel.setOkAction ([this, parent] { applyFolderPanel ({}, parent); });
    panel.show (SavePanel::Field::name);
}

// Opens the NEW FOLDER panel and then replaces its action, text, info and label, so these setters
// must run after doNewFolder.
void RenameTasks::beginRenameFolder (const juce::File& folder)
{
    doNewFolder();
    // doNewFolder can refuse and open nothing, and then there is no panel to change.
    if (! panels.isSavePanelOpen())
        return;

    // The parent stays empty because a rename works in the target's own parent directory.
    panel.setOkAction ([this, folder] { applyFolderPanel (folder, {}); });
    panel.setNameText (folder.getFileName(), false);
    panel.setInfo ("Rename the folder. The presets inside keep their own names untouched.");
    panel.setNameLabel ("RENAME FOLDER");
}

void RenameTasks::applyFolderPanel (const juce::File& renameTarget, const juce::File& newFolderParent)
{
    const auto name = panel.getNameText().trim();
    // Taken before the lists are rebuilt, so the selection can be restored afterwards.
    const auto selected = lists.getSelectedFile();

    if (! passesRule (bank::validatePresetName (name), host))
        return;

    const auto renaming = renameTarget != juce::File();
    const auto parent = renaming ? renameTarget.getParentDirectory() : newFolderParent;
    const auto newFolder = bank::childFileForName (parent, name);

    // Meant to run after rebuildLists, when the folder list can hold the new folder; if it is not
    // found there, the lists stay as they are. Folder rows begin at firstFolderRow, so folder 2
    // sits in row firstFolderRow + 2.
    const auto showNewFolder = [this, &newFolder]
    {
        const auto i = bankView.getFolders().indexOf (newFolder);
        if (i >= 0)
        {
            lists.showFolder (i);
            lists.selectFolderRow (i + FolderListModel::firstFolderRow);
        }
    };

    if (renaming)
    {
        const auto old = renameTarget;
        // An unchanged name closes the panel without touching the disk.
        if (name == old.getFileName())
        {
            panels.closeSavePanel();
            return;
        }
        // juce::File ignores case on Windows and macOS, so renaming "bass" to "Bass" there is not
        // taken for a clash with itself, while the string comparison above still sees a new name.
        if (newFolder != old && newFolder.exists())
        {
            host.showMessage (quoted (name) + " already exists.");
            return;
        }
        // The tests run left to right, so a path that isBankTarget rejects never reaches the move.
        if (! isBankTarget (old) || ! isBankTarget (newFolder) || ! bank::moveWithoutReplacing (old, newFolder))
        {
            host.showMessage ("Could not rename that folder to " + quoted (name)
                              + ". Something took that name just now, or the bank refused the write.");
            return;
        }

        // The folder has moved by now, so a failure to save the favorites does not stop the task;
        // it is added to the final message.
        juce::String starError;
        bank::retargetFavourites (old, newFolder, starError);
        index.noteMovedFolder (old, newFolder);

        const auto loaded = presetTarget.getLoadedPreset().getFile();
        // isAChildOf accepts presets at any depth. When "Bass" becomes "Low", a loaded
        // Bass/Sub/One moves to Low/Sub/One in the record and keeps its name.
        if (loaded != juce::File() && loaded.isAChildOf (old))
            presetTarget.getLoadedPreset().moveTo (rebaseInto (loaded, old, newFolder),
                                                   presetTarget.getLoadedPreset().getName());

        panels.closeSavePanel();
        host.rebuildLists();
        showNewFolder();
        // The selection was recorded under the old path, so it is rebased before it is looked up
        // in the rebuilt lists.
        if (selected != juce::File() && selected.isAChildOf (old))
            lists.selectPresetRow (rebaseInto (selected, old, newFolder));

        juce::String text = "Folder renamed to " + quoted (name) + ".";
        if (starError.isNotEmpty())
            text << " The stars inside DID NOT FOLLOW: the favorites list could not be saved.";
        host.showMessage (text);
        return;
    }

    if (newFolder.isDirectory())
    {
        host.showMessage ("Folder " + quoted (name) + " already exists.");
        return;
    }
    // Success takes an allowed target, no error from the creation and a directory that is really
    // there afterwards.
    if (! isBankTarget (newFolder) || bank::ensureFolderExists (newFolder).failed() || ! newFolder.isDirectory())
    {
        host.showMessage ("Could not create that folder (permissions?)");
        return;
    }

    panels.closeSavePanel();
    host.rebuildLists();
    showNewFolder();
    host.showMessage ("Folder " + quoted (name) + " ready; Save will put presets in it.");
}

//==============================================================================
void RenameTasks::doRename()
{
    const auto row = lists.getSelectedRow();
    // Without a preset row the command may mean the folder shown. The cases go from no folder
    // target, through a view that is not a folder, to a real folder; index 0, the bank itself,
    // falls through to the last message.
    if (! bankView.hasPresetRow (row))
    {
        const auto folderIndex = bankView.getFolderIndex();
        if (! lists.isFolderTarget())
            host.showMessage ("Select a preset to rename, or pick a folder on the left.");
        else if (bankView.getView() != BankView::View::folder)
            host.showMessage (bankView.getViewName()
                              + " is a view, not a folder. Click a preset to rename it, or pick a folder on the "
                                "left.");
        else if (folderIndex >= 1 && folderIndex < bankView.getFolders().size())
            beginRenameFolder (bankView.getFolders()[folderIndex]);
        else
            host.showMessage ("That is the preset bank itself, not a folder. Select a folder to rename it.");
        return;
    }

    panels.closeAll();
    const auto file = bankView.getPreset (row);

    if (file == bank::getDefaultPresetFile())
    {
        host.showMessage (
            quoted ("Default")
            + " is the startup preset and cannot be renamed. Every new instance looks for it by that name.");
        panels.closeAll();
        return;
    }

    // The stamp has to be read before the contents. If another program writes between the two, the
    // stamp is already out of date and applyRename refuses; in the opposite order that write would
    // go unnoticed.
    const auto stamp = bank::readLoadedFileStamp (file);
    PresetData record;
    if (! bank::readPresetFile (file, record))
    {
        host.showMessage (describeUnreadable (file, "nothing renamed"));
        return;
    }

    panel.prepare (SavePanel::Mode::renamePreset);
    panel.setNameText (presetNameOf (file), false);
    // The note is shown after applyRoleToNote with the flag off; applyRename passes the edited
    // text through it again with the record's own flag and role.
    panel.setDescriptionText (bank::applyRoleToNote (record.note, false, 0));
    panel.setTagsText (bank::joinTags (record.tags));

    const auto oldName = presetNameOf (file);
    // The action keeps copies, the whole record included, because applyRename starts from the
    // record as it was read here.
    panel.setOkAction ([this, record, file, oldName, stamp] { applyRename (record, file, oldName, stamp); });
    panel.show (SavePanel::Field::name);
}

void RenameTasks::applyRename (const PresetData& record, const juce::File& file, const juce::String& oldName,
                               const bank::LoadedFileStamp& stampAtOpening)
{
    const auto typed = panel.getNameText().trim();
    if (! passesRule (bank::validatePresetName (typed), host))
        return;
    if (! checkDescription (panel.getDescriptionText(), host) || ! checkTags (panel.getTagsText(), host))
        return;

    // existsAsFile is also false for a directory, so a folder that took the preset's name ends
    // here too. The messages tell apart that case, a missing file and a missing parent folder.
    if (! file.existsAsFile())
    {
        if (file.getParentDirectory().isDirectory())
            host.showMessage (file.isDirectory()
                                  ? "A folder now has the name " + quoted (oldName)
                                        + ". The preset file is gone. Nothing was renamed."
                                  : quoted (oldName)
                                        + " is gone (moved or deleted outside T618). Nothing was renamed.");
        else
            host.showMessage (
                "The folder that held " + quoted (oldName)
                + " was renamed, moved or deleted outside T618. T618 does not guess which folder it became. "
                  "Nothing was renamed - close this, find the preset in the browser and rename it there.");
        return;
    }

    // The record about to be written back dates from the opening of the panel, so writing it over
    // a file changed since then would undo the other change.
    if (bank::hasChangedOnDisk (file, stampAtOpening))
    {
        host.showMessage (quoted (oldName) + " changed on disk since you opened RENAME (another instance, or "
                          + "the file manager"
                          + "). Nothing was renamed - close this and reopen RENAME to work from the current contents.");
        return;
    }

    // Only the name, note and tags are replaced; the other fields carry over from the record. The
    // original stays intact for the index in case the rewrite fails.
    auto renamed = record;
    renamed.name = bank::applyRoleToName (typed, record.roleFlag, record.channelRole);
    renamed.note = bank::applyRoleToNote (panel.getDescriptionText(), record.roleFlag, record.channelRole);
    renamed.tags = bank::parseTagList (panel.getTagsText());
    // The rule is applied a second time because applyRoleToName can return a name that differs
    // from the typed one.
    if (! passesRule (bank::validatePresetName (renamed.name), host))
        return;

    const auto newFile = bank::childFileForName (file.getParentDirectory(), renamed.name + ids::presetExtension);
    // An unchanged name is no clash with itself, so RENAME can also be used to change just the
    // description and tags.
    if (newFile != file && newFile.existsAsFile())
    {
        host.showMessage (quoted (renamed.name) + " already exists there. Nothing was renamed.");
        return;
    }
    // The check above gives the clearer message; a name taken between that check and this line is
    // caught by the move, which does not replace.
    if (! isBankTarget (file) || ! isBankTarget (newFile) || ! bank::moveWithoutReplacing (file, newFile))
    {
        host.showMessage (
            "Could not rename that file to " + quoted (renamed.name)
            + ". Something took that name just now, or the folder refused the write. Nothing was renamed.");
        return;
    }

    juce::String starError;
    bank::retargetFavourites (file, newFile, starError);

    const auto loaded = presetTarget.getLoadedPreset().getFile();
    // Compared before moveTo gives the loaded record its new path.
    const auto wasLoaded = loaded == file;
    // The move kept the file's stamp; the loaded record follows it, and the rewrite
    // below refreshes the record only when nothing else wrote the file since the load.
    if (wasLoaded)
        presetTarget.getLoadedPreset().moveTo (newFile, renamed.name);
    const auto beforeRewrite = bank::readLoadedFileStamp (newFile);
    // Written after the move, so a refused move leaves the contents untouched. If this write fails
    // the new file name stays, and the message says the description and tags are old.
    const auto written = bank::rewritePresetMetadata (newFile, renamed);
    if (written)
        presetTarget.getLoadedPreset().restampAfterOwnRewrite (newFile, beforeRewrite);
    // The search finds it under its new name, with what the file now holds, at once.
    index.noteMovedPreset (file, newFile, written ? renamed : record, true);

    // With no file in the loaded record, the host's loaded name is compared instead, so a preset
    // known only by name is renamed too.
    if (wasLoaded || (loaded == juce::File() && host.getLoadedName() == oldName))
        host.loadedPresetRenamed (renamed.name);

    panels.closeSavePanel();
    host.rebuildLists();
    lists.selectPresetRow (newFile);

    juce::String text = "Renamed to " + renamed.name;
    if (! written)
        text << ", but could not update the file's contents - its description and tags are still the old ones.";
    if (starError.isNotEmpty())
        text << " Its star DID NOT FOLLOW: the favorites list could not be saved.";
    host.showMessage (text);
}

//==============================================================================
void RenameTasks::doEditMetadata()
{
    const auto row = lists.getSelectedRow();
    if (! bankView.hasPresetRow (row))
    {
        host.showMessage ("Select a preset first, then EDIT DESCRIPTION AND TAGS.");
        return;
    }

    const auto file = bankView.getPreset (row);
    PresetData record;
    // Read before the panels are closed, so a file that cannot be read leaves an open panel as it
    // was.
    if (! bank::readPresetFile (file, record))
    {
        host.showMessage (describeUnreadable (file, "nothing changed"));
        return;
    }

    panels.closeAll();
    panel.prepare (SavePanel::Mode::editDescription);
    panel.setNameText (presetNameOf (file), true);
    panel.setNameLabel ("NAME (fixed - this edits the description and tags only)");
    panel.setDescriptionText (bank::applyRoleToNote (record.note, false, 0));
    panel.setTagsText (bank::joinTags (record.tags));

    // The action needs just the file: applyMetadata passes on the two edited texts and writes back
    // nothing else read here.
    panel.setOkAction ([this, file] { applyMetadata (file); });
    panel.show (SavePanel::Field::description);
}

void RenameTasks::applyMetadata (const juce::File& file)
{
    const auto description = panel.getDescriptionText();
    if (! checkDescription (description, host) || ! checkTags (panel.getTagsText(), host))
        return;

    if (! file.existsAsFile())
    {
        host.showMessage (quoted (presetNameOf (file))
                          + " is gone (moved or deleted outside T618). Nothing was written.");
        return;
    }

    // Read just before the rewrite, so restampAfterOwnRewrite gets the state the file had before
    // this task's own write.
    const auto before = bank::readLoadedFileStamp (file);
    if (! isBankTarget (file)
        || ! bank::rewritePresetNoteAndTags (file, description, bank::parseTagList (panel.getTagsText())))
    {
        host.showMessage ("Could not update that preset's description and tags.");
        return;
    }
    presetTarget.getLoadedPreset().restampAfterOwnRewrite (file, before);

    panels.closeSavePanel();
    host.showPresetDetail (lists.getSelectedRow());
    // Outside the folder view the rows can depend on the edited text, as in a search for a tag
    // just removed. In a folder view the file and its name are unchanged.
    if (bankView.getView() != BankView::View::folder)
        host.rebuildViewLater();

    host.showMessage ("Description and tags updated for " + quoted (presetNameOf (file)) + ".");
}
} // namespace t618::gui
