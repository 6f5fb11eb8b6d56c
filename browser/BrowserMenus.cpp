// The preset and folder context menus (right click or a held press), and the hover
// help: what the control under the mouse does, and a preset's description and tags.

#include "browser/ZRBankBrowser.h"

#include "bank/BankPaths.h"
#include "bank/PresetFile.h"
#include "bank/PresetRules.h"
#include "browser/HelpTextHook.h"
#include "browser/PresetNames.h"
#include "look/DesktopLauncher.h"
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

// Starts with two spaces because getHoverHelpAt appends it directly to the preset's name.
const juce::String unreadableDetail = "  (unreadable preset)";
// Contains bytes outside ASCII, so it goes through CharPointer_UTF8; juce::String's plain char
// constructor expects ASCII.
const juce::String detailSeparator = juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  "));
} // namespace

// Without a host or an event component there is nowhere to place the menu, so the call ends
// quietly and onResult is not run. The position passed on is relative to the event's component,
// which is why both go together.
void ZRBankBrowser::showMenu (const juce::MouseEvent& e, InlineMenu::Page items, std::function<void (int)> onResult)
{
    auto* host = InlineMenuHost::findFor (*this);
    if (host == nullptr || e.eventComponent == nullptr)
        return;
    host->showInlineMenu (*e.eventComponent, e.getPosition(), std::move (items), std::move (onResult));
}

// Rows decide most of the items: with no preset under the mouse, loading, renaming, editing, tags
// and deleting are disabled. "Save here..." depends on the view instead, since Favorites and
// Search are not folders. The header falls back from preset to folder to view name.
InlineMenu::Page ZRBankBrowser::buildFileMenu (int row) const
{
    const auto hasRow = juce::isPositiveAndBelow (row, files.size());
    juce::String header;
    if (hasRow)
        header = presetNameOf (files[row]);
    else if (view == folderView)
        header = juce::isPositiveAndBelow (folderIndex, folders.size()) ? folders[folderIndex].getFileName() : "";
    else
        header = viewName();

    return { InlineMenu::makeHeader (header),
             InlineMenu::makeItem (loadId, "Load preset", hasRow),
             InlineMenu::makeSeparator(),
             InlineMenu::makeItem (saveHereId, "Save here...", view == folderView),
             InlineMenu::makeItem (renameId, "Rename...", hasRow),
             InlineMenu::makeItem (editMetadataId, "Edit description and tags...", hasRow),
             InlineMenu::makeItem (tagsId, "Tags", hasRow),
             InlineMenu::makeItem (deleteId, "Delete", hasRow),
             InlineMenu::makeSeparator(),
             InlineMenu::makeItem (startupDefaultId, "Save these settings as the startup default"),
             InlineMenu::makeSeparator(),
             InlineMenu::makeItem (revealId, "Show in file manager") };
}

// Keeps the file and folder as they are when the menu opens. The result arrives later, when the
// list may have been refilled and the row number may mean another preset.
void ZRBankBrowser::showFileMenu (int row, const juce::MouseEvent& e)
{
    const auto hasRow = juce::isPositiveAndBelow (row, files.size());
    const auto file = hasRow ? files[row] : juce::File();
    juce::File folder;
    if (view == folderView)
        folder = juce::isPositiveAndBelow (folderIndex, folders.size()) ? folders[folderIndex] : juce::File();
    else
        folder = bank::getBankRoot();

    // A SafePointer turns null when the component is deleted, so a choice made after the browser
    // has gone is dropped instead of reaching a dead object.
    juce::Component::SafePointer<ZRBankBrowser> weak (this);
    showMenu (e, buildFileMenu (row),
              [weak, file, folder, hasRow, e] (int id)
              {
                  auto* self = weak.getComponent();
                  if (self == nullptr)
                      return;
                  switch (id)
                  {
                      case loadId:
                          if (! hasRow)
                              break;
                          // The row is looked up again by file. If the file has left the list, a
                          // message is shown and nothing is loaded; otherwise the load also closes
                          // the browser.
                          if (const auto i = self->files.indexOf (file); i >= 0)
                              self->loadRow (i, true);
                          else
                              self->showMessage (file.existsAsFile()
                                                     ? juce::String ("Could not read that file.")
                                                     : juce::String ("Moved or vanished; ") + "nothing loaded" + ".");
                          break;
                      case saveHereId: self->doSave (true); break;
                      case renameId:
                          if (hasRow)
                              self->doRename();
                          break;
                      case editMetadataId:
                          if (hasRow)
                              self->doEditMetadata();
                          break;
                      case tagsId:
                          // Passes on the event moved to the point where this menu was opened, so
                          // the tag menu can use it as its own position.
                          if (hasRow)
                              self->showTagMenu (file, e.withNewPosition (self->getLastMenuPoint (e)));
                          break;
                      case deleteId:
                          if (hasRow)
                              self->doDelete();
                          break;
                      case startupDefaultId: self->saveStartupDefault(); break;
                      // In Favorites and Search a preset can come from any folder, so its own
                      // parent is opened; without a row it is the folder chosen above, which for
                      // those views is the bank root.
                      case revealId: self->revealFolder (hasRow ? file.getParentDirectory() : folder); break;
                      default: break;
                  }
              });
}

void ZRBankBrowser::showCatMenu (int row, const juce::MouseEvent& e)
{
    juce::Component::SafePointer<ZRBankBrowser> weak (this);

    // The two view rows stand for no folder, so their menu offers just the bank root and returns
    // before the row is turned into a folder index.
    if (row == CatModel::favouritesRow || row == CatModel::searchRow)
    {
        showMenu (e,
                  { InlineMenu::makeHeader (row == CatModel::favouritesRow ? "Favorites" : "Search"),
                    InlineMenu::makeItem (revealFolderId, "Show preset bank in file manager") },
                  [weak] (int id)
                  {
                      if (auto* self = weak.getComponent(); self != nullptr && id == revealFolderId)
                          self->revealFolder (bank::getBankRoot());
                  });
        return;
    }

    const auto i = row - CatModel::firstFolderRow;
    // Entry 0 of folders is the bank itself and must not be renamed or deleted. With 4 entries, 1
    // to 3 get the full menu, while 0, a negative index or one past the end gets the "Preset bank"
    // menu.
    const auto isSub = i >= 1 && i < folders.size();
    const auto folder = isSub ? folders[i] : juce::File();

    InlineMenu::Page items { InlineMenu::makeHeader (isSub ? folder.getFileName() : juce::String ("Preset bank")),
                             InlineMenu::makeItem (newFolderId, "New folder...") };
    if (isSub)
    {
        // Counted as the menu is built, so the label tells how much a deletion would take: 12
        // presets give "Delete folder (12 presets)...". The second number is filled by the call
        // but not shown.
        int presets = 0, others = 0;
        bank::countFolderContents (folder, presets, others);
        items.push_back (InlineMenu::makeItem (renameFolderId, "Rename folder..."));
        items.push_back (InlineMenu::makeItem (deleteFolderId,
                                               presets > 0 ? "Delete folder (" + juce::String (presets) + " presets)..."
                                                           : juce::String ("Delete folder...")));
    }
    items.push_back (InlineMenu::makeSeparator());
    items.push_back (InlineMenu::makeItem (revealFolderId, "Show in file manager"));

    showMenu (e, std::move (items),
              [weak, folder, isSub] (int id)
              {
                  // The browser may have been deleted while the menu was up. Rename and delete
                  // also check isSub again, because folder is an empty File when the row was not a
                  // subfolder.
                  auto* self = weak.getComponent();
                  if (self == nullptr)
                      return;
                  if (id == newFolderId)
                      self->doNewFolder();
                  else if (id == renameFolderId && isSub)
                      self->beginRenameFolder (folder);
                  else if (id == deleteFolderId && isSub)
                      self->deleteFolder (folder);
                  else if (id == revealFolderId)
                      self->revealFolder (isSub ? folder : bank::getBankRoot());
              });
}

// Looks among the host's children for the open InlineMenu and converts its activation point from
// the host's coordinates to those of the event's component. With no host, component or menu the
// event's own position is used.
juce::Point<float> ZRBankBrowser::getLastMenuPoint (const juce::MouseEvent& e) const
{
    auto* host = dynamic_cast<juce::Component*> (InlineMenuHost::findFor (*this));
    if (host == nullptr || e.eventComponent == nullptr)
        return e.position;

    for (auto* child : host->getChildren())
        if (auto* menu = dynamic_cast<InlineMenu*> (child))
            return e.eventComponent->getLocalPoint (host, menu->getActivationPoint()).toFloat();
    return e.position;
}

// An openFolder callback, when set, takes the place of the normal launcher. Either one reports
// whether the launch worked, and a failure is shown to the user.
void ZRBankBrowser::revealFolder (const juce::File& folder)
{
    const auto launched = openFolder ? openFolder (folder) : openInFileManager (folder);
    if (! launched)
        showMessage ("Could not start the file manager (xdg-open).");
}

//==============================================================================
juce::String ZRBankBrowser::getHoverDetail (const juce::File& file)
{
    // Tries the index, then detailCache, and reads the file only if neither has a result for its
    // present modification time. This runs as the mouse moves, so most calls should not reach the
    // disk read.
    const auto path = file.getFullPathName();
    const auto time = file.getLastModificationTime().toMilliseconds();

    if (index != nullptr)
        if (const auto found = index->rowByPath.find (path); found != index->rowByPath.end())
        {
            const auto& entry = index->entries[(size_t) found->second];
            // An entry counts only if its file was really tried and has not changed since. A stale
            // or untried entry falls through to the cache below.
            if (entry.readAttempted && entry.modificationTime == time)
                return entry.readOk ? getRowDetail (entry.tags, entry.description) : unreadableDetail;
        }

    // The pair holds the modification time and the text. A different time means the file was
    // rewritten, so the text is made afresh and replaces the entry under the same path.
    if (const auto cached = detailCache.find (path); cached != detailCache.end() && cached->second.first == time)
        return cached->second.second;

    PresetData record;
    const auto detail =
        bank::readPresetFile (file, record) ? getRowDetail (record.tags, record.note) : unreadableDetail;
    // Failures are stored too, so an unreadable file is not read again until its modification time
    // changes.
    detailCache[path] = { time, detail };
    return detail;
}

void ZRBankBrowser::updateHoverHelp()
{
    // The true argument makes the children count as well, so resting on a list or button inside
    // the panel is still over the browser. Leaving the panel gives an empty text.
    const auto text = isMouseOver (true) ? getHoverHelpAt (getMouseXYRelative()) : juce::String();
    // Repaints on a change of text alone; moving within one row or button costs no redraw.
    if (text != hoverHelpText)
    {
        hoverHelpText = text;
        repaint();
    }
}

// Takes a point in the browser's own coordinates. A preset row is answered before the help setting
// is checked, so its description and tags appear even with help texts switched off.
juce::String ZRBankBrowser::getHoverHelpAt (juce::Point<int> p)
{
    if (fileList.isVisible() && fileList.getBounds().contains (p))
    {
        // The list wants coordinates of its own: with the list at (200, 40), the point (210, 100)
        // becomes (10, 60). The range check below drops points that are on no preset.
        const auto local = p - fileList.getPosition();
        const auto row = fileList.getRowContainingPosition (local.x, local.y);
        if (juce::isPositiveAndBelow (row, files.size()))
            return presetNameOf (files[row]) + getHoverDetail (files[row]);
    }

    if (! areHelpTextsEnabled())
        return {};

    // getBounds is relative to the component's parent, so this test fits direct children of the
    // browser, whose parent space is the one p is in.
    const auto over = [&p] (juce::Component& c) { return c.isVisible() && c.getBounds().contains (p); };

    if (over (catList))
        return "Click a folder to show its presets. Drag a preset onto a folder to move it. Right-click to add, "
               "rename, or delete.";
    // Reached over the empty part of the list, since a point on a preset row has already returned
    // above.
    if (over (fileList))
    {
        if (view == favouritesView)
            return "Starred presets from across the bank. Click a preset's star to unstar it.";
        if (view == searchView)
            return "Presets matching every word you typed. Click to load; double-click to load and close.";
        return "Click to load; double-click to load and close. Click the star to add a favorite. Right-click for "
               "more.";
    }
    if (over (newFolderButton))
        return "Creates a folder inside the selected folder.";
    if (over (saveButton))
        return "Overwrites the preset you loaded, in its own folder, keeping its name and description. Nothing "
               "loaded? Use SAVE AS.";
    if (over (saveAsButton))
        return "Names a new preset.";
    // Follows targetIsFolder, so the text names what was clicked last. The second branch starts as
    // a juce::String because two plain literals cannot be joined with +.
    if (over (renameButton))
        return targetIsFolder ? "Renames the FOLDER highlighted on the left, because that is what you clicked last. "
                                "The presets inside keep their own names untouched."
                              : juce::String ("Renames the selected preset and re-edits its description. ")
                                    + "Click a folder on the left first if you mean to rename the folder.";
    if (over (deleteButton))
        return targetIsFolder ? "Moves the selected folder and everything in it to the Trash."
                              : "Moves the selected preset to the Trash.";
    if (over (closeButton))
        return "Closes the browser. Nothing is saved or discarded by closing.";
    if (over (searchBox))
        return "Search names, folders, descriptions, and tags. Start a word with # to search tags only.";
    if (over (tagsButton))
        return "Add or remove tags for this preset. Choose New tag... to create one.";
    if (over (starButton))
        return "While lit, search results are restricted to favorites. It stacks with the search box; nothing else "
               "does.";
    return {};
}

// Fills the line for the selected preset, reading the file each time without the hover cache;
// applyMetadata relies on this to show what it has just written. A row out of range clears the
// line.
void ZRBankBrowser::showPresetHover (int row)
{
    if (! juce::isPositiveAndBelow (row, files.size()))
        selectedPresetLine.clear();
    else
    {
        PresetData record;
        if (! bank::readPresetFile (files[row], record))
            selectedPresetLine = "(unreadable preset)";
        else if (! record.tags.isEmpty())
            selectedPresetLine = record.tags.joinIntoString (", ") + detailSeparator + record.note;
        else
            selectedPresetLine = record.note;
    }
    repaint();
}
} // namespace t618::gui
