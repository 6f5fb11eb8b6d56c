/*
 * Saves the current settings as a preset file, either through the edit panel or straight to the
 * startup default. For the panel, doSave fills the fields and installs confirmSave as OK's action;
 * confirmSave checks the input and hands it to applySave, which asks for a plan, writes the file
 * and then brings the loaded-preset record, lists and message up to date. The loaded file is
 * looked up again at OK, because it can change while the panel is open.
 */
#include "browser/SaveTasks.h"

#include "bank/BankPaths.h"
#include "bank/Favourites.h"
#include "bank/NoReplaceMove.h"
#include "bank/PresetFile.h"
#include "bank/PresetRules.h"
#include "browser/BankTargets.h"
#include "browser/PresetNames.h"
#include "browser/RuleChecks.h"

namespace t618::gui
{
namespace
{
const juce::String startupNote = "Loaded on every new instance of T618.";

const juce::String leadsOutOfTheBank =
    "Could not write that file: its folder leads out of the preset bank through a link. Nothing was saved.";

// A preset save into the bank, refused at once for a target whose folder leads out.
bank::WriteOutcome writeBankPreset (const juce::File& target, const PresetData& record, bank::WriteMode mode)
{
    if (! isBankTarget (target))
        return bank::WriteOutcome::outsideBank;

    return bank::storePresetFile (target, record, nullptr, mode);
}
} // namespace

SaveTasks::SaveTasks (core::PresetTarget& p, BankView& shownBank, BrowserLists& browserLists, BrowserIndex& bankIndex,
                      InlinePanels& inlinePanels, BrowserHost& browserHost)
    : PanelTask (p, shownBank, browserLists, bankIndex, inlinePanels, browserHost)
{
}

// SAVE closes the open panels before its checks, so a refusal leaves none open. SAVE AS checks the
// view first, so a refusal there leaves an open panel as it was.
void SaveTasks::doSave (bool saveAs)
{
    juce::File loaded;
    if (! saveAs)
    {
        panels.closeAll();
        loaded = presetTarget.getLoadedPreset().getFile();
        if (loaded == juce::File())
        {
            host.showMessage ("Nothing loaded to overwrite. Use SAVE AS (or load a preset first).");
            return;
        }
        if (! loaded.existsAsFile())
        {
            host.showMessage (bank::describeMissingLoadedPreset (loaded));
            return;
        }
    }
    else
    {
        if (! isFolderView ("Pick a folder on the left to save into; ",
                            " is a view, not a folder. SAVE (overwrite the loaded preset) still works from here."))
            return;
        panels.closeAll();
    }

    panel.prepare (SavePanel::Mode::save);

    juce::String name, description, tags;
    if (! saveAs)
    {
        panel.setNameLabel ("NAME (fixed - a different name is SAVE AS or RENAME)");
        name = bank::applyRoleToName (presetNameOf (loaded), false, 0);
        PresetData record;
        if (bank::readPresetFile (loaded, record))
        {
            tags = bank::joinTags (record.tags);
            description = bank::applyRoleToNote (record.note, false, 0);
        }
    }

    panel.setNameText (name, ! saveAs);
    panel.setDescriptionText (description);
    panel.setTagsText (tags);
    // The action holds its own copy of the loaded file, so confirmSave can compare the preset the
    // fields were filled from with the one loaded when OK is pressed. For SAVE AS that copy is
    // empty and goes unused.
    panel.setOkAction ([this, saveAs, loaded] { confirmSave (saveAs, loaded); });
    panel.show (saveAs ? SavePanel::Field::name : SavePanel::Field::description);
}

// A broken rule returns with the panel still open, so the typed text can be corrected. The panel
// is closed here only when SAVE has lost its subject: nothing is loaded any more, or a different
// file is.
void SaveTasks::confirmSave (bool saveAs, const juce::File& openedFor)
{
    juce::String name;
    if (saveAs)
    {
        name = panel.getNameText().trim();
        if (! passesRule (bank::validatePresetName (name), host))
            return;
    }
    else
    {
        // SAVE takes its name from the loaded file and ignores the name field, which is read-only
        // for this task.
        const auto loaded = presetTarget.getLoadedPreset().getFile();
        name = presetNameOf (loaded);
        if (name.isEmpty())
        {
            host.showMessage ("There is nothing loaded to overwrite any more (the host restored this session's "
                              "state). Use SAVE AS.");
            panels.closeSavePanel();
            return;
        }
        // The fields were filled from another preset's file: writing them here would
        // give this preset that one's description and tags.
        if (loaded != openedFor)
        {
            host.showMessage ("Another preset was loaded while this panel was open (the host restored this session's "
                              "state). Nothing was saved; press SAVE again to save over "
                              + quoted (name) + ".");
            panels.closeSavePanel();
            return;
        }
    }

    const auto description = panel.getDescriptionText();
    if (! checkDescription (description, host) || ! checkTags (panel.getTagsText(), host))
        return;

    applySave (name, description, panel.getTagsText(), saveAs);
}

void SaveTasks::applySave (const juce::String& name, const juce::String& description, const juce::String& tagText,
                           bool saveAs)
{
    auto record = presetTarget.capturePresetData (name, description);
    record.tags = bank::parseTagList (tagText);
    const auto recordName = record.name;

    const auto folder = bankView.getShownFolder();
    // The folder is the one shown at OK, not when the panel opened, and it may have been deleted
    // since. Only SAVE AS depends on it, so SAVE goes on without this check.
    if (saveAs && (folder == juce::File() || ! folder.isDirectory()))
    {
        host.showMessage ("The folder to save into is no longer in the bank. Pick a folder on the left; nothing was "
                          "saved.");
        return;
    }

    const auto stamp = presetTarget.getLoadedPreset().getStamp();
    const auto loaded = presetTarget.getLoadedPreset().getFile();
    // The plan settles the target, whether it is a new file, and whether the loaded file has to be
    // renamed. An error ends the save before any file is touched and leaves the panel open.
    const auto plan = bank::planPresetSave (loaded, stamp, folder, saveAs, recordName);
    if (plan.error.isNotEmpty())
    {
        host.showMessage (plan.error);
        return;
    }

    juce::String starError;
    // A save that also renames writes the old file first and moves it second. With A.x to become
    // B.x, a failed write leaves the name A.x, and a failed move leaves the new settings saved in
    // A.x; neither puts a half-finished file under the new name.
    if (plan.renameFrom != juce::File() && plan.renameFrom != plan.target)
    {
        // writeBankPreset checks only the file it writes, here the old one. The new path is
        // therefore checked first, or the move below could carry the preset out of the bank.
        const auto written = isBankTarget (plan.target)
                                 ? writeBankPreset (plan.renameFrom, record, bank::WriteMode::replace)
                                 : bank::WriteOutcome::outsideBank;
        if (written != bank::WriteOutcome::written)
        {
            host.showMessage (written == bank::WriteOutcome::outsideBank
                                  ? leadsOutOfTheBank
                                  : "Could not write that file. Nothing was changed.");
            return;
        }

        if (! bank::moveWithoutReplacing (plan.renameFrom, plan.target))
        {
            const auto oldName = presetNameOf (plan.renameFrom);
            // The write succeeded even though the move did not, so the old file stays the loaded
            // one and gets a fresh stamp. The stamp held before no longer describes it.
            presetTarget.getLoadedPreset().record (plan.renameFrom, oldName,
                                                   bank::readLoadedFileStamp (plan.renameFrom));
            panels.closeSavePanel();
            host.rebuildLists();
            host.presetLoaded (oldName, {});
            host.showMessage ("Saved, but could not rename the file to " + quoted (recordName)
                              + " (something took that name, or permissions). The name will follow on the next save.");
            return;
        }

        // The star is moved only once the file has its new name. A failure here does not undo the
        // save; its text is kept and adds a sentence to the final message.
        bank::retargetFavourites (plan.renameFrom, plan.target, starError);
        index.noteMovedPreset (plan.renameFrom, plan.target, record, true);
    }
    else
    {
        // A new name is made only while it is still free: another instance may have
        // saved under it since the plan was made.
        const auto written =
            writeBankPreset (plan.target, record, plan.newFile ? bank::WriteMode::createNew : bank::WriteMode::replace);
        if (written != bank::WriteOutcome::written)
        {
            host.showMessage (
                written == bank::WriteOutcome::targetTaken   ? bank::describeTakenTarget (saveAs, recordName)
                : written == bank::WriteOutcome::outsideBank ? leadsOutOfTheBank
                                                             : juce::String ("Could not write that file."));
            return;
        }
    }

    // The stamp is read after the write, so the next save compares against this version of the
    // file and not the one it replaced.
    presetTarget.getLoadedPreset().record (plan.target, recordName, bank::readLoadedFileStamp (plan.target));
    panels.closeSavePanel();
    host.rebuildLists();
    // Selecting comes after the rebuild, because a new or renamed preset has no row in the old
    // lists.
    lists.selectPresetRow (plan.target);
    host.presetLoaded (recordName, {});

    juce::String text = "Saved " + recordName;
    if (starError.isNotEmpty())
        text << " Its star DID NOT FOLLOW the new name: the favorites list could not be saved.";
    host.showMessage (text);
}

void SaveTasks::saveStartupDefault()
{
    auto record = presetTarget.capturePresetData ("Default", startupNote);
    const auto target = bank::getDefaultPresetFile();

    PresetData existing;
    // Tags carry over from the existing default whenever it can be read. Its note does so only if
    // it holds more than spaces; otherwise the standard note stays, as it does for a first save.
    if (bank::readPresetFile (target, existing))
    {
        record.tags = existing.tags;
        if (existing.note.trim().isNotEmpty())
            record.note = existing.note;
    }

    // This has to be read before the write, which replaces the state it describes. The
    // loaded-preset record receives it afterwards together with the target.
    const auto before = bank::readLoadedFileStamp (target);
    if (! bank::writePresetFile (target, record, presetTarget.getStepSnapping()))
    {
        host.showMessage ("Could not write the startup default.");
        return;
    }
    presetTarget.getLoadedPreset().restampAfterOwnRewrite (target, before);

    host.rebuildLists();
    lists.showFolder (0);
    lists.selectFolderRow (FolderListModel::firstFolderRow);
    lists.selectPresetRow (target);
    host.showMessage ("Saved as the startup default (in the bank root); every new insert of T618 starts here. Save "
                      "over it again to change it.");
}
} // namespace t618::gui
