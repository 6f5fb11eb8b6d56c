/*
 * Builds the context menus of the preset list and the folder list and passes the chosen item to
 * the browser's tasks. Each show method fixes what was clicked as values, hands a page of items
 * and a callback to showMenu, and returns; the choice arrives later in the callback. By then the
 * lists may have changed or the browser may be gone, so the callbacks check for both where it
 * matters. Item ids are numbered separately for each menu, so a callback must compare only with
 * its own set.
 */
#include "browser/ListMenus.h"

#include "bank/BankPaths.h"
#include "bank/PresetRules.h"
#include "browser/PresetNames.h"
#include "look/InlineMenuHost.h"

namespace t618::gui
{
namespace
{
// Ids of the preset menu.
constexpr int loadId = 1, saveHereId = 2, renameId = 3, deleteId = 4, revealId = 5, startupDefaultId = 6,
              editMetadataId = 7, tagsId = 8;
// Ids of the folder menu.
constexpr int newFolderId = 1, renameFolderId = 2, deleteFolderId = 3, revealFolderId = 4;
} // namespace

ListMenus::ListMenus (const BankView& shownBank, Tasks browserTasks, BrowserHost& browserHost,
                      std::function<bool (const juce::File&)> folderOpener, juce::Component& owner)
    : bankView (shownBank),
      tasks (browserTasks),
      host (browserHost),
      openFolder (std::move (folderOpener)),
      browser (owner)
{
}

// Without a menu host or an event component nothing opens and onResult is dropped uncalled. The
// position is relative to e.eventComponent, so the two have to be passed on together.
void ListMenus::showMenu (const juce::MouseEvent& e, InlineMenu::Page items, std::function<void (int)> onResult)
{
    auto* menuHost = InlineMenuHost::findFor (browser);
    if (menuHost == nullptr || e.eventComponent == nullptr)
        return;
    menuHost->showInlineMenu (*e.eventComponent, e.getPosition(), std::move (items), std::move (onResult));
}

// A row without a preset, such as the empty space below the list, still gets the full menu, with
// the items that need a preset disabled. "Save here..." depends on the view instead, since
// favorites and search results are not a folder to save into.
InlineMenu::Page ListMenus::buildFileMenu (int row) const
{
    const auto hasRow = bankView.hasPresetRow (row);
    const auto inFolder = bankView.getView() == BankView::View::folder;
    juce::String header;
    // The header names what the menu acts on: the preset if there is one, else the shown folder,
    // else the view.
    if (hasRow)
        header = presetNameOf (bankView.getPreset (row));
    else if (inFolder)
        header = bankView.getShownFolder().getFileName();
    else
        header = bankView.getViewName();

    return { InlineMenu::makeHeader (header),
             InlineMenu::makeItem (loadId, "Load preset", hasRow),
             InlineMenu::makeSeparator(),
             InlineMenu::makeItem (saveHereId, "Save here...", inFolder),
             InlineMenu::makeItem (renameId, "Rename...", hasRow),
             InlineMenu::makeItem (editMetadataId, "Edit description and tags...", hasRow),
             InlineMenu::makeItem (tagsId, "Tags", hasRow),
             InlineMenu::makeItem (deleteId, "Delete", hasRow),
             InlineMenu::makeSeparator(),
             InlineMenu::makeItem (startupDefaultId, "Save these settings as the startup default"),
             InlineMenu::makeSeparator(),
             InlineMenu::makeItem (revealId, "Show in file manager") };
}

void ListMenus::showFileMenu (int row, const juce::MouseEvent& e)
{
    const auto hasRow = bankView.hasPresetRow (row);
    const auto file = bankView.getPreset (row);
    // Favorites and search have no single folder, so revealing from their empty space falls back
    // to the bank root.
    const auto folder = bankView.getView() == BankView::View::folder ? bankView.getShownFolder() : bank::getBankRoot();

    // Becomes null when the browser is deleted. The callback must test it before touching this,
    // which is of use only while this object lives as long as the browser.
    juce::Component::SafePointer<juce::Component> alive (&browser);
    showMenu (e, buildFileMenu (row),
              [this, alive, file, folder, hasRow, e] (int id)
              {
                  if (alive == nullptr)
                      return;
                  switch (id)
                  {
                      case loadId:
                          // The item is disabled without a row, but file means nothing in that
                          // case, so the choice is checked again here.
                          if (! hasRow)
                              break;
                          // The row is looked up again by file, since the list may have been
                          // rebuilt while the menu was open: a preset clicked at row 5 may now be
                          // at row 3. A negative result means it is no longer listed, and the
                          // message then depends on whether the file still exists.
                          if (const auto i = bankView.rowOf (file); i >= 0)
                              tasks.loader.loadRow (i, true);
                          else
                              host.showMessage (file.existsAsFile()
                                                    ? juce::String ("Could not read that file.")
                                                    : juce::String ("Moved or vanished; ") + "nothing loaded" + ".");
                          break;
                      case saveHereId: tasks.saving.doSave (true); break;
                      case renameId:
                          // doRename is given neither the file nor the row, unlike the tags case
                          // below, so it relies on the browser's own state for its target. The
                          // description and delete cases work the same way.
                          if (hasRow)
                              tasks.renaming.doRename();
                          break;
                      case editMetadataId:
                          if (hasRow)
                              tasks.renaming.doEditMetadata();
                          break;
                      case tagsId:
                          // The tags menu opens at the point where this item was chosen, not where
                          // the list was first clicked.
                          if (hasRow && e.eventComponent != nullptr)
                              tasks.tags.showMenu (file, *e.eventComponent, getLastMenuPoint (e).roundToInt());
                          break;
                      case deleteId:
                          if (hasRow)
                              tasks.organiser.doDelete();
                          break;
                      case startupDefaultId: tasks.saving.saveStartupDefault(); break;
                      // In favorites and search the presets can come from different folders, so
                      // the preset's own parent is shown.
                      case revealId: revealFolder (hasRow ? file.getParentDirectory() : folder); break;
                      default: break;
                  }
              });
}

// Offers one of three menus: a short one for Favorites and Search, one for the bank root, and a
// longer one for a subfolder. Empty space passed as row -1 is treated like the bank root.
void ListMenus::showCatMenu (int row, const juce::MouseEvent& e)
{
    juce::Component::SafePointer<juce::Component> alive (&browser);

    if (row == FolderListModel::favouritesRow || row == FolderListModel::searchRow)
    {
        showMenu (e,
                  { InlineMenu::makeHeader (row == FolderListModel::favouritesRow ? "Favorites" : "Search"),
                    InlineMenu::makeItem (revealFolderId, "Show preset bank in file manager") },
                  [this, alive] (int id)
                  {
                      if (alive != nullptr && id == revealFolderId)
                          revealFolder (bank::getBankRoot());
                  });
        return;
    }

    // Folder rows start after the two fixed rows, and index 0 is the bank root. Row 2 gives 0 and
    // gets the root's menu; row 5 gives 3 and means getFolders()[3], provided the list is that
    // long. The root must not count as a subfolder, or it could be renamed or deleted.
    const auto i = row - FolderListModel::firstFolderRow;
    const auto isSub = i >= 1 && i < bankView.getFolders().size();
    const auto folder = isSub ? bankView.getFolders()[i] : juce::File();

    InlineMenu::Page items { InlineMenu::makeHeader (isSub ? folder.getFileName() : juce::String ("Preset bank")),
                             InlineMenu::makeItem (newFolderId, "New folder...") };
    if (isSub)
    {
        int presets = 0, others = 0;
        // Counted each time the menu is built, so the label reflects the folder at that moment.
        // The call fills in others as well, but the label uses only presets.
        bank::countFolderContents (folder, presets, others);
        items.push_back (InlineMenu::makeItem (renameFolderId, "Rename folder..."));
        items.push_back (InlineMenu::makeItem (deleteFolderId,
                                               presets > 0 ? "Delete folder (" + juce::String (presets) + " presets)..."
                                                           : juce::String ("Delete folder...")));
    }
    items.push_back (InlineMenu::makeSeparator());
    items.push_back (InlineMenu::makeItem (revealFolderId, "Show in file manager"));

    // folder is captured by value, so the choice still applies to the clicked folder if the list
    // is read again meanwhile.
    showMenu (e, std::move (items),
              [this, alive, folder, isSub] (int id)
              {
                  if (alive == nullptr)
                      return;
                  if (id == newFolderId)
                      tasks.renaming.doNewFolder();
                  else if (id == renameFolderId && isSub)
                      tasks.renaming.beginRenameFolder (folder);
                  else if (id == deleteFolderId && isSub)
                      tasks.organiser.deleteFolder (folder);
                  else if (id == revealFolderId)
                      revealFolder (isSub ? folder : bank::getBankRoot());
              });
}

// Finds where the menu was last activated, in the coordinates of e.eventComponent. It looks for an
// InlineMenu among the host's children, takes the first one and converts its point from host
// coordinates. Without a host or such a child it returns the original click position.
juce::Point<float> ListMenus::getLastMenuPoint (const juce::MouseEvent& e) const
{
    // dynamic_cast passes a null host through as null, so the check below covers both a missing
    // host and one that is not a component.
    auto* menuHost = dynamic_cast<juce::Component*> (InlineMenuHost::findFor (browser));
    if (menuHost == nullptr || e.eventComponent == nullptr)
        return e.position;

    for (auto* child : menuHost->getChildren())
        if (auto* menu = dynamic_cast<InlineMenu*> (child))
            return e.eventComponent->getLocalPoint (menuHost, menu->getActivationPoint()).toFloat();
    return e.position;
}

void ListMenus::revealFolder (const juce::File& folder)
{
    // openFolder is called without an empty test, so the constructor must be given a callable
    // function. Its false result is the only failure reported here.
    if (! openFolder (folder))
        host.showMessage ("Could not start the file manager (xdg-open).");
}
} // namespace t618::gui
