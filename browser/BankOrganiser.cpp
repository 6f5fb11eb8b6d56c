#include "browser/BankOrganiser.h"

#include "bank/BankPaths.h"
#include "bank/DesktopTrash.h"
#include "bank/Favourites.h"
#include "bank/NoReplaceMove.h"
#include "bank/PresetRules.h"
#include "browser/BankTargets.h"
#include "browser/FolderDeletionQuestion.h"
#include "browser/PresetBar.h"
#include "browser/PresetNames.h"

namespace t618::gui
{
namespace
{
void tickEveryBar (juce::Component& c)
{
    if (auto* bar = dynamic_cast<PresetBar*> (&c))
        bar->timerCallback();
    for (auto* child : c.getChildren())
        tickEveryBar (*child);
}
} // namespace

BankOrganiser::BankOrganiser (core::PresetTarget& p, BankView& shownBank, BrowserLists& browserLists,
                              BrowserIndex& bankIndex, BrowserHost& browserHost, juce::Component& owner)
    : presetTarget (p),
      bankView (shownBank),
      lists (browserLists),
      index (bankIndex),
      host (browserHost),
      browser (owner)
{
}

void BankOrganiser::doDelete()
{
    if (lists.isFolderTarget())
    {
        const auto folderIndex = bankView.getFolderIndex();
        if (bankView.getView() != BankView::View::folder)
            host.showMessage (bankView.getViewName()
                              + " is a view, not a folder. Click a preset to delete it, or pick a folder on the left.");
        else if (folderIndex >= 1 && folderIndex < bankView.getFolders().size())
            deleteFolder (bankView.getFolders()[folderIndex]);
        else
            host.showMessage ("That is the preset bank itself, not a folder. Select a folder to delete it.");
        return;
    }

    const auto row = lists.getSelectedRow();
    if (! bankView.hasPresetRow (row))
    {
        host.showMessage ("Select a preset to delete, or pick a folder on the left.");
        return;
    }

    const auto file = bankView.getPreset (row);
    if (file == bank::getDefaultPresetFile())
    {
        host.showMessage (quoted ("Default")
                          + " is the startup preset and cannot be deleted here. Save over it to change what a new "
                            "instance starts with.");
        return;
    }

    juce::Component::SafePointer<juce::Component> alive (&browser);
    host.confirm ("Delete " + quoted (presetNameOf (file)) + "?",
                  [this, alive, file]
                  {
                      if (alive != nullptr)
                          trashPreset (file);
                  });
}

bool BankOrganiser::moveItemToTrash (const juce::File& item, bool present, const std::function<void()>& gone,
                                     const juce::String& failure)
{
    // A file that vanished before the answer, or while it was being moved, is
    // reported as gone: it was never moved to the Trash by this browser.
    const auto outcome = ! present             ? bank::TrashOutcome::alreadyGone
                         : isBankTarget (item) ? bank::moveToTrash (item)
                                               : bank::TrashOutcome::failed;
    if (outcome == bank::TrashOutcome::alreadyGone)
        gone();
    else if (outcome != bank::TrashOutcome::moved)
        host.showMessage (failure);
    return outcome == bank::TrashOutcome::moved;
}

void BankOrganiser::trashPreset (const juce::File& file)
{
    const auto alreadyGone = [this, &file]
    {
        host.showMessage (quoted (presetNameOf (file))
                          + " is already gone (deleted or moved outside T618). It was NOT moved to the Trash.");
        index.noteStaleFile (file);
        host.rebuildLists();
    };

    if (! moveItemToTrash (file, file.existsAsFile(), alreadyGone,
                           "Could not move that preset to the Trash (permissions?). It was NOT deleted."))
        return;

    if (presetTarget.getLoadedPreset().getFile() == file)
        noteOwnDelete (file, presetTarget.getLoadedPreset().getName());

    juce::String starError;
    bank::removeFavouritesUnder (file, starError);
    index.noteStaleFile (file);
    host.rebuildLists();

    juce::String text = "Deleted (moved to the Trash).";
    if (starError.isNotEmpty())
        text << " Its star is still listed: the favorites list could not be saved.";
    host.showMessage (text);
}

void BankOrganiser::deleteFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
    {
        host.showMessage ("The folder " + quoted (folder.getFileName())
                          + " is gone (renamed, moved or deleted outside T618). Nothing was deleted.");
        index.noteStaleFolder (folder);
        host.rebuildLists();
        return;
    }

    int presets = 0, others = 0;
    bank::countFolderContents (folder, presets, others);

    juce::Component::SafePointer<juce::Component> alive (&browser);
    host.confirm (describeFolderDeletion (folder.getFileName(), presets, others),
                  [this, alive, folder]
                  {
                      if (alive != nullptr)
                          trashFolder (folder);
                  });
}

void BankOrganiser::trashFolder (const juce::File& folder)
{
    const auto showParent = [this, &folder]
    {
        index.noteStaleFolder (folder);
        bankView.setFolderIndex (juce::jmax (0, bankView.indexOfFolder (folder.getParentDirectory())));
        lists.setFolderTarget (false);
        host.rebuildLists();
    };
    const auto gone = [this, &folder, &showParent]
    {
        host.showMessage ("The folder " + quoted (folder.getFileName())
                          + " is gone (renamed, moved or deleted outside T618). It was NOT moved to the Trash, and no "
                            "stars were changed.");
        showParent();
    };

    if (! moveItemToTrash (folder, folder.isDirectory(), gone, "Could not move that folder to the Trash."))
        return;

    const auto loaded = presetTarget.getLoadedPreset().getFile();
    if (loaded != juce::File() && loaded.isAChildOf (folder))
        noteOwnDelete (loaded, presetTarget.getLoadedPreset().getName());

    juce::String starError;
    bank::removeFavouritesUnder (folder, starError);
    showParent();

    juce::String text = "Folder " + quoted (folder.getFileName()) + " moved to the Trash.";
    if (starError.isNotEmpty())
        text << " Its stars are still listed: the favorites list could not be saved.";
    host.showMessage (text);
}

void BankOrganiser::noteOwnDelete (const juce::File& file, const juce::String& name)
{
    presetTarget.getLoadedPreset().forgetDeletedFile (file, name);
    tickEveryBar (*browser.getTopLevelComponent());
}

//==============================================================================
bool BankOrganiser::isPresetStillThere (const juce::File& file, const juce::String& whatDidNotHappen)
{
    if (file.existsAsFile())
        return true;
    host.showMessage (quoted (presetNameOf (file)) + " is gone (deleted or moved outside T618). " + whatDidNotHappen);
    index.noteStaleFile (file);
    host.rebuildLists();
    return false;
}

bool BankOrganiser::isDestinationInBank (int destination)
{
    if (juce::isPositiveAndBelow (destination, bankView.getFolders().size()))
        return true;
    host.showMessage ("That folder is no longer in the bank. Nothing was moved.");
    host.rebuildLists();
    return false;
}

void BankOrganiser::movePreset (const juce::String& path, int destination)
{
    const juce::File file (path);
    const auto name = presetNameOf (file);

    if (! isPresetStillThere (file, "Nothing was moved."))
        return;
    if (file == bank::getDefaultPresetFile())
    {
        host.showMessage (quoted ("Default") + " is the startup preset and stays in the bank root. Nothing was moved.");
        return;
    }
    if (! isDestinationInBank (destination))
        return;

    const auto target = bankView.getFolders()[destination];
    const auto label = destination == 0 ? juce::String ("the top of the bank") : quoted (target.getFileName());

    if (file.getParentDirectory() == target)
    {
        host.showMessage (quoted (name) + " is already in " + label + ".");
        return;
    }

    const auto moved = bank::childFileForName (target, file.getFileName());
    if (! moveUnlessTaken (file, moved, moved.existsAsFile(), label + " already has a " + quoted (name),
                           "Could not move " + quoted (name) + " to " + label))
        return;

    if (presetTarget.getLoadedPreset().getFile() == file)
        presetTarget.getLoadedPreset().moveTo (moved, presetNameOf (moved));

    juce::String starError;
    const auto k = bank::retargetFavourites (file, moved, starError);
    index.noteMovedPreset (file, moved);
    bankView.setFolderIndex (destination);
    host.rebuildLists();
    lists.selectPresetRow (moved);

    juce::String text = "Moved " + quoted (name) + " to " + label + ".";
    if (k < 0)
        text << " ITS STAR DID NOT FOLLOW: that folder's name holds a character the favorites list cannot store. "
                "Rename the folder and star it again.";
    if (starError.isNotEmpty())
        text << " ITS STAR DID NOT FOLLOW: the favorites list could not be saved.";
    host.showMessage (text);
}

bool BankOrganiser::moveUnlessTaken (const juce::File& item, const juce::File& moved, bool taken,
                                     const juce::String& takenBy, const juce::String& couldNotMove)
{
    if (taken)
    {
        host.showMessage (takenBy + ". Rename one of them first; nothing was moved.");
        return false;
    }
    if (! isBankTarget (moved) || ! bank::moveWithoutReplacing (item, moved))
    {
        host.showMessage (couldNotMove
                          + ". Something took that name just now, or the folder refused the write. Nothing was moved.");
        return false;
    }
    return true;
}

void BankOrganiser::moveFolder (const juce::String& path, int destination)
{
    const juce::File folder (path);
    const auto name = folder.getFileName();

    if (! folder.isDirectory())
    {
        host.showMessage ("The folder " + quoted (name)
                          + " is gone (renamed, moved or deleted outside T618). Nothing was moved.");
        index.noteStaleFolder (folder);
        host.rebuildLists();
        return;
    }
    if (! isDestinationInBank (destination))
        return;

    const auto target = bankView.getFolders()[destination];
    const auto label =
        destination == 0 ? juce::String ("the top of the bank") : quoted (bankView.getFolderLabel (destination));

    if (target == folder || target.isAChildOf (folder))
    {
        host.showMessage ("Cannot move " + quoted (name) + " inside itself.");
        return;
    }
    if (folder.getParentDirectory() == target)
    {
        host.showMessage (quoted (name) + " is already in " + label + ".");
        return;
    }

    const auto moved = bank::childFileForName (target, name);
    if (! moveUnlessTaken (folder, moved, moved.exists(), label + " already has a folder called " + quoted (name),
                           "Could not move folder " + quoted (name) + " to " + label))
        return;

    const auto loaded = presetTarget.getLoadedPreset().getFile();
    if (loaded != juce::File() && loaded.isAChildOf (folder))
        presetTarget.getLoadedPreset().moveTo (rebaseInto (loaded, folder, moved),
                                               presetTarget.getLoadedPreset().getName());

    juce::String starError;
    const auto k = bank::retargetFavourites (folder, moved, starError);
    index.noteMovedFolder (folder, moved);
    bankView.setFolderIndex (destination);
    host.rebuildLists();

    juce::String text = "Moved folder " + quoted (name) + " to " + label + ", with everything in it.";
    if (k < 0)
        text << " " << juce::String (-k)
             << " star(s) inside DID NOT FOLLOW: the destination folder's name holds a character the favorites list "
                "cannot store. Rename it and star them again.";
    if (starError.isNotEmpty())
        text << " The stars inside DID NOT FOLLOW: the favorites list could not be saved.";
    host.showMessage (text);
}

void BankOrganiser::handleDrop (const juce::String& description, int row)
{
    const auto isFolder = description.startsWith (FolderListBox::folderPrefix);
    const auto path =
        isFolder ? description.fromFirstOccurrenceOf (FolderListBox::folderPrefix, false, false) : description;

    if (row == FolderListModel::searchRow)
    {
        host.showMessage ("Search is a view, not a place. Drop it on a folder, or on Favorites to star it.");
        return;
    }
    if (row == FolderListModel::favouritesRow && isFolder)
    {
        host.showMessage ("Folders cannot be favorites. Star the presets inside it instead.");
        return;
    }

    // Only this bank's own rows may be moved or starred; any other text touches nothing
    // and is never noted as stale.
    if (const auto refusal = describeDropRefusal (path, isFolder); refusal.isNotEmpty())
    {
        host.showMessage (refusal);
        return;
    }

    if (row == FolderListModel::favouritesRow)
    {
        const juce::File file (path);
        const auto name = presetNameOf (file);
        if (! isPresetStillThere (file, "It was not starred."))
            return;
        if (bank::isInFavourites (file))
        {
            host.showMessage (quoted (name) + " is already a favorite. Click its star to remove it.");
            return;
        }
        juce::String notice;
        if (! toggleFavouriteOf (file, notice))
            return;
        lists.repaintFolders();
        lists.repaintPresets();
        host.showMessage (notice.isNotEmpty() ? notice : quoted (name) + " is now a favorite; the file did not move.");
        return;
    }

    if (isFolder)
        moveFolder (path, row - FolderListModel::firstFolderRow);
    else
        movePreset (path, row - FolderListModel::firstFolderRow);
}

void BankOrganiser::toggleStar (int row)
{
    if (! bankView.hasPresetRow (row))
        return;

    const auto file = bankView.getPreset (row);
    juce::String notice;
    const auto starred = toggleFavouriteOf (file, notice);
    if (! starred)
        return;
    if (bankView.getView() == BankView::View::folder)
        lists.repaintPresetRow (row);
    lists.repaintFolders();

    host.showMessage (notice.isNotEmpty() ? notice
                                          : quoted (presetNameOf (file)) + (*starred ? " starred." : " un-starred."));
}

std::optional<bool> BankOrganiser::toggleFavouriteOf (const juce::File& file, juce::String& notice)
{
    juce::String error;
    const bool starred = bank::toggleFavourite (file, error, notice);
    if (error.isNotEmpty())
    {
        host.showMessage (error);
        return std::nullopt;
    }
    bankView.readFavourites();
    // Every view but the folders lists by favourites, so it is read again.
    if (bankView.getView() != BankView::View::folder)
        host.rebuildViewLater();
    return starred;
}
} // namespace t618::gui
