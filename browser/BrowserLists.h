#pragma once

#include "browser/BankView.h"
#include "browser/FolderListBox.h"
#include "browser/FolderListModel.h"
#include "browser/HoldToMenu.h"

#include <functional>

namespace t618::gui
{
/** The browser's two lists over its bank view: the folder list (Favorites, Search,
    then the folders) and the preset list. It paints their rows and owns their
    selection, keyboard focus, press-and-hold and drop hover, and whether RENAME and
    DELETE act on the folder (the folder list was used last). What a click, a key
    or a drop asks for goes out through the hooks the browser binds. It is the
    preset list's model; FolderListModel is the folder list's. Message thread only. */
class BrowserLists : public juce::ListBoxModel, public FolderListModel::FolderRows
{
public:
    /** isMouseButtonDown: whether a button is held now (a selection made by a press). */
    BrowserLists (BankView& bankView, std::function<bool()> isMouseButtonDown);
    ~BrowserLists() override;

    FolderListBox& getFolderList() { return folderList; }
    BrowserListBox& getPresetList() { return fileList; }
    /** The press-and-hold of the preset list. */
    HoldToMenu& getPresetHold() { return fileHold; }

    //==============================================================================
    // Showing the bank view.
    /** The folder view of folder i (ignored outside the list). */
    void showFolder (int i);
    void showFavourites();
    /** Leaves the Search view for the folder shown before, its folder row selected. */
    void leaveSearchView();
    /** The folder view of a preset's folder, its folder row selected; false when the folder is not listed. */
    bool showFolderOf (const juce::File& preset);
    /** The preset rows were replaced: listed from the top, nothing selected. */
    void presetRowsReplaced();
    /** Why the preset list shows no presets when a reason is to be told (the folder
        shown cannot be read), else empty. It stands in the empty list. */
    juce::String describeEmptyList() const;
    /** The preset rows changed in place. */
    void updatePresetRows() { fileList.updateContent(); }
    /** The folders were read again: the row of the view selected, the preset reselected. */
    void foldersReread (const juce::File& reselect);
    void repaintFolders() { folderList.repaint(); }
    void repaintPresets() { fileList.repaint(); }
    void repaintPresetRow (int row) { fileList.repaintRow (row); }

    //==============================================================================
    // Selection and focus.
    int getSelectedRow() const { return fileList.getSelectedRow (0); }
    /** The selected preset, or none. */
    juce::File getSelectedFile() const;
    bool hasSelectedPreset() const { return bankView.hasPresetRow (getSelectedRow()); }
    void selectRow (int row) { fileList.selectRow (row, false, true); }
    /** Selects a preset's row; false when it is not listed. RENAME and DELETE then act on presets. */
    bool selectPresetRow (const juce::File& preset);
    /** Selects a preset's row again after the rows were replaced, when it is still listed. */
    void reselect (const juce::File& preset);
    void deselectPresets() { fileList.deselectAllRows(); }
    void selectFolderRow (int row) { folderList.selectRow (row, false, true); }
    void focusFolderList();
    /** Focus in the preset list (its first row selected when none is and asked), its detail shown. */
    void focusPresetList (bool selectFirstIfNone);
    /** Whether RENAME and DELETE act on the folder shown rather than the selected preset. */
    bool isFolderTarget() const { return targetIsFolder; }
    void setFolderTarget (bool folder) { targetIsFolder = folder; }

    void setRowHeight (int height);
    void applyColours();
    /** The star square of a preset row of the given height, in row coordinates. */
    static juce::Rectangle<int> getStarSquare (int rowHeight);

    //==============================================================================
    // The folder list's rows (its model hands them here).
    int getNumFolderRows() const override { return bankView.getFolders().size() + FolderListModel::firstFolderRow; }
    void paintFolderRow (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void folderRowClicked (int row, const juce::MouseEvent& e) override;
    void folderBackgroundClicked (const juce::MouseEvent& e) override;
    juce::var getFolderDragDescription (const juce::SparseSet<int>& rows) override;

    // The preset list's model.
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) override;
    void backgroundClicked (const juce::MouseEvent& e) override;
    void selectedRowsChanged (int lastRowSelected) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;

    //==============================================================================
    /** The strip's detail line for a row (a click, a right click, a key, focus). */
    std::function<void (int row)> onShowDetail;
    /** A row to load: a click or a key (closeAfter false), a double click (true). */
    std::function<void (int row, bool closeAfter)> onLoad;
    /** A click on a row's star. */
    std::function<void (int row)> onStar;
    /** The preset menu of a row, or of the empty space (row -1). */
    std::function<void (int row, const juce::MouseEvent&)> onPresetMenu;
    /** The folder menu of a folder-list row, or of the empty space (row -1). */
    std::function<void (int row, const juce::MouseEvent&)> onFolderMenu;
    /** A folder row was chosen by click or key: the search is left. */
    std::function<void()> onFolderChosen;
    /** The Search row was clicked. */
    std::function<void()> onSearchRowChosen;
    /** A preset or folder dropped on a folder-list row (-1 below the rows). */
    std::function<void (const juce::String& description, int row)> onDrop;
    /** A key in a list, offered to the browser first (true: consumed). */
    std::function<bool (const juce::KeyPress&, bool inFolderList)> onKey;
    /** The preset rows were replaced, so no row is selected any more. */
    std::function<void()> onRowsReplaced;

private:
    void showDetail (int row);
    /** A press held on a list acts as a right click where it lies: on a row or on the empty space. */
    void clickWhereHeld (juce::ListBox& list, const juce::MouseEvent& e);

    BankView& bankView;
    const std::function<bool()> isMouseButtonDown;
    FolderListBox folderList { "cats", nullptr };
    BrowserListBox fileList { "files", this };
    FolderListModel folderModel { *this };
    HoldToMenu fileHold;
    HoldToMenu folderHold;
    int previousSelectedRow = -1;
    int currentSelectedRow = -1;
    bool selectionByMouse = false;
    bool targetIsFolder = false;
    int dropHoverRow = -1;

    JUCE_DECLARE_NON_COPYABLE (BrowserLists)
};
} // namespace t618::gui
