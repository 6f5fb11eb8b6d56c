// The folder list and the preset list: their rows, painting, clicks, drags and
// selection, and what the browser's tasks ask of them.

#include "browser/BrowserLists.h"

#include "browser/BrowserPalette.h"
#include "browser/PresetNames.h"
#include "look/Rounding.h"
#include "look/ScriptText.h"

namespace t618::gui
{
namespace
{
// The bytes go through CharPointer_UTF8 because juce::String's plain char constructor expects
// ASCII.
const juce::String filledStar = juce::String (juce::CharPointer_UTF8 ("\xe2\x98\x85"));
const juce::String hollowStar = juce::String (juce::CharPointer_UTF8 ("\xe2\x98\x86"));
const juce::String searchGlyph = juce::String (juce::CharPointer_UTF8 ("\xe2\x8c\x95"));

/** A magnifying glass filling box, in the current colour. */
void paintMagnifier (juce::Graphics& g, juce::Rectangle<float> box)
{
    // Only the width sets the scale, so box is expected to be square. With side 100 the ring spans
    // 6 to 62 on both axes, leaving the lower right corner for the handle.
    const auto side = box.getWidth();
    const auto ring = box.withSize (side * 0.68f, side * 0.68f).reduced (side * 0.06f);
    const auto stroke = juce::jmax (1.0f, side * 0.11f);
    g.drawEllipse (ring, stroke);
    // 0.36 of the ring's size along both axes lands about on its edge at 45 degrees: for a ring 56
    // wide that is 20.2 from the centre each way, against 19.8 for the circle itself.
    const auto from = ring.getCentre() + juce::Point<float> (ring.getWidth(), ring.getHeight()) * 0.36f;
    g.drawLine ({ from, box.getBottomRight() - juce::Point<float> (side * 0.08f, side * 0.08f) }, stroke * 1.2f);
}

/** The folder-list row that stands for a view: Favorites, Search or the folder shown. */
int folderRowOfView (const BankView& bankView)
{
    if (bankView.getView() == BankView::View::favourites)
        return FolderListModel::favouritesRow;
    if (bankView.getView() == BankView::View::search)
        return FolderListModel::searchRow;
    return bankView.getFolderIndex() + FolderListModel::firstFolderRow;
}
} // namespace

BrowserLists::BrowserLists (BankView& bankToShow, std::function<bool()> mouseButtonDown)
    : bankView (bankToShow), isMouseButtonDown (std::move (mouseButtonDown))
{
    // folderList is declared before folderModel, so it starts with a null model and gets the real
    // one here. fileList already took this object as its model in its member initialiser.
    folderList.setModel (&folderModel);

    fileHold.onHold = [this] (const juce::MouseEvent& e) { clickWhereHeld (fileList, e); };
    folderHold.onHold = [this] (const juce::MouseEvent& e) { clickWhereHeld (folderList, e); };
    // The true asks for events of nested children too. The rows are child components of the list,
    // so without it presses on them would not reach the hold.
    fileList.addMouseListener (&fileHold, true);
    folderList.addMouseListener (&folderHold, true);

    folderList.onDragHover = [this] (int row)
    {
        if (row != dropHoverRow)
        {
            dropHoverRow = row;
            folderList.repaint();
        }
    };
    folderList.onDropOnRow = [this] (const juce::String& description, int row)
    {
        if (onDrop)
            onDrop (description, row);
    };
    // The lambdas look at the outer onKey when a key arrives, not now, so the browser can bind its
    // hook after construction. The flag tells it which list had the key.
    folderList.onKey = [this] (const juce::KeyPress& key) { return onKey && onKey (key, true); };
    fileList.onKey = [this] (const juce::KeyPress& key) { return onKey && onKey (key, false); };
    folderList.onSelectionMovedByKey = [this] (int row)
    {
        // Moving by key shows a view as soon as its row is reached. Landing on the Search row
        // changes only the target: the view stays, and onSearchRowChosen is left to clicks.
        targetIsFolder = true;
        if (row == FolderListModel::favouritesRow)
            showFavourites();
        else if (row >= FolderListModel::firstFolderRow)
        {
            showFolder (row - FolderListModel::firstFolderRow);
            if (onFolderChosen)
                onFolderChosen();
        }
    };
    fileList.onSelectionMovedByKey = [this] (int row)
    {
        showDetail (row);
        if (onLoad)
            onLoad (row, false);
    };

    // The two lists have different types, and a braced list needs a single one, hence the casts to
    // their common base.
    for (auto* list : { static_cast<juce::ListBox*> (&folderList), static_cast<juce::ListBox*> (&fileList) })
        list->setOutlineThickness (1);
}

BrowserLists::~BrowserLists()
{
    // folderModel and both holds are declared after the lists, so they are destroyed before them.
    // Unhooking them here keeps the lists from holding dangling pointers during teardown.
    folderList.setModel (nullptr);
    fileList.setModel (nullptr);
    fileList.removeMouseListener (&fileHold);
    folderList.removeMouseListener (&folderHold);
}

void BrowserLists::clickWhereHeld (juce::ListBox& list, const juce::MouseEvent& e)
{
    const auto inPresets = &list == &fileList;
    // The position becomes relative to the list, not to a row. That is enough for a right click,
    // whose path in listBoxItemClicked returns before the star test that needs row coordinates.
    const auto local = e.getEventRelativeTo (&list);
    const auto row = list.getRowContainingPosition (local.x, local.y);
    // JUCE answers -1 for a position below the rows, which fails this test and leads to the
    // background handlers. The ordinary click handlers are reused, so e must carry the right
    // button for them to open a menu.
    const auto onRow = juce::isPositiveAndBelow (row, inPresets ? getNumRows() : getNumFolderRows());
    if (inPresets && onRow)
        listBoxItemClicked (row, local);
    else if (inPresets)
        backgroundClicked (local);
    else if (onRow)
        folderRowClicked (row, local);
    else
        folderBackgroundClicked (local);
}

void BrowserLists::showDetail (int row)
{
    if (onShowDetail)
        onShowDetail (row);
}

//==============================================================================
void BrowserLists::showFolder (int i)
{
    if (bankView.showFolder (i))
        presetRowsReplaced();
}

void BrowserLists::showFavourites()
{
    bankView.showFavourites();
    presetRowsReplaced();
}

void BrowserLists::leaveSearchView()
{
    // The folder row is selected even when the view did not change, so the folder list's highlight
    // matches the folder index either way.
    if (bankView.showFolderView())
        presetRowsReplaced();
    selectFolderRow (bankView.getFolderIndex() + FolderListModel::firstFolderRow);
}

bool BrowserLists::showFolderOf (const juce::File& preset)
{
    const auto i = bankView.getFolders().indexOf (preset.getParentDirectory());
    if (i < 0)
        return false;
    // When that folder is already on show its rows are not replaced, which keeps the preset
    // selection and avoids an onRowsReplaced call.
    if (i != bankView.getFolderIndex() || bankView.getView() != BankView::View::folder)
        showFolder (i);
    selectFolderRow (i + FolderListModel::firstFolderRow);
    return true;
}

void BrowserLists::presetRowsReplaced()
{
    // Set on each replacement, since an empty result also clears the sentence left by an
    // unreadable folder shown earlier.
    fileList.setEmptyText (describeEmptyList());
    fileList.updateContent();
    // JUCE keeps selected row numbers that still exist after updateContent, and here they would
    // point at different presets. The hook runs last so that the browser finds the new rows with
    // nothing selected.
    fileList.deselectAllRows();
    fileList.repaint();
    if (onRowsReplaced)
        onRowsReplaced();
}

void BrowserLists::foldersReread (const juce::File& preset)
{
    // Must come before the selection: JUCE ignores a row beyond the count it last read, so a
    // folder just added could not be selected yet.
    folderList.updateContent();
    selectFolderRow (folderRowOfView (bankView));
    reselect (preset);
}

juce::String BrowserLists::describeEmptyList() const
{
    if (! bankView.isShownFolderRefused())
        return {};
    const auto i = bankView.getFolderIndex();
    // Folder 0 is the root of the bank and gets its own wording; other folders are quoted by
    // label.
    const auto folder =
        i == 0 ? juce::String ("The preset bank") : "The folder \"" + bankView.getFolderLabel (i) + "\"";
    return folder + " cannot be read (permissions?), so its presets cannot be listed.";
}

//==============================================================================
juce::File BrowserLists::getSelectedFile() const
{
    return bankView.getPreset (getSelectedRow());
}

bool BrowserLists::selectPresetRow (const juce::File& preset)
{
    const auto row = bankView.rowOf (preset);
    if (row < 0)
        return false;
    selectRow (row);
    // A preset picked this way becomes the target of RENAME and DELETE, whereas reselect leaves
    // the target as it was.
    targetIsFolder = false;
    return true;
}

void BrowserLists::reselect (const juce::File& preset)
{
    if (preset == juce::File())
        return;
    const auto& presets = bankView.getPresets();
    // Runs from the end, so the last match wins if a preset is listed twice. Without a match the
    // current selection stays.
    for (int r = presets.size(); --r >= 0;)
        if (presets[r] == preset)
        {
            selectRow (r);
            return;
        }
}

void BrowserLists::focusFolderList()
{
    // Gives the arrow keys a row to start from, the one matching the current view; an existing
    // selection is kept.
    if (folderList.getNumSelectedRows() == 0)
        selectFolderRow (folderRowOfView (bankView));
    folderList.grabKeyboardFocus();
    targetIsFolder = true;
}

void BrowserLists::focusPresetList (bool selectFirstIfNone)
{
    if (selectFirstIfNone && fileList.getNumSelectedRows() == 0 && ! bankView.getPresets().isEmpty())
        selectRow (0);
    fileList.grabKeyboardFocus();
    targetIsFolder = false;
    // The row is -1 when nothing is selected, so onShowDetail has to accept that value.
    showDetail (getSelectedRow());
}

void BrowserLists::setRowHeight (int height)
{
    folderList.setRowHeight (height);
    fileList.setRowHeight (height);
}

void BrowserLists::applyColours()
{
    using namespace browserColours;
    for (auto* list : { static_cast<juce::ListBox*> (&folderList), static_cast<juce::ListBox*> (&fileList) })
    {
        list->setColour (juce::ListBox::backgroundColourId, get (field));
        list->setColour (juce::ListBox::outlineColourId, get (outline));
    }
}

juce::Rectangle<int> BrowserLists::getStarSquare (int rowHeight)
{
    // A row 24 high gives a pad of 3 and a side of 18; the lower limits keep both at 1 or more in
    // tiny rows. Painting and click tests share this square, so the star drawn and the area that
    // reacts stay together.
    const auto pad = juce::jmax (1, rowHeight / 8);
    const auto side = juce::jmax (1, rowHeight - 2 * pad);
    return { pad, pad, side, side };
}

//==============================================================================
// The folder list.

void BrowserLists::paintFolderRow (int row, juce::Graphics& g, int width, int height, bool selected)
{
    using namespace browserColours;
    // Negative for the Favorites and Search rows, which pass the check below on purpose; only rows
    // outside the list are dropped.
    const auto folder = row - FolderListModel::firstFolderRow;
    if (row < 0 || folder >= bankView.getFolders().size())
        return;

    const auto h = (float) height;
    if (selected)
        g.fillAll (get (selection));
    // Painted after the selection fill, so the drop colour goes on top when the hovered row is
    // also the selected one.
    if (row == dropHoverRow)
    {
        g.fillAll (get (dropTarget));
        g.setColour (get (accent));
        g.drawRect (0, 0, width, height, juce::jmax (1, roundHalfEven (0.1f * h)));
    }

    g.setFont (juce::Font (0.6f * h, selected ? juce::Font::bold : juce::Font::plain));

    juce::String text;
    auto x = roundHalfEven (0.4f * h);
    if (row == FolderListModel::favouritesRow)
    {
        g.setColour (get (accent));
        text = filledStar + "  Favorites (" + juce::String (bankView.getFavourites().size()) + ")";
    }
    else if (row == FolderListModel::searchRow)
    {
        const auto searching = bankView.getView() == BankView::View::search;
        g.setColour (get (searching ? accent : dimText));
        text = searching ? searchGlyph + "  Search (" + juce::String (bankView.getSearchMatches()) + ")"
                         : searchGlyph + "  Search (type above)";
        // The interface font has no magnifier glyph: it is drawn, and the words follow it.
        const auto iconSide = 0.6f * h;
        paintMagnifier (g, { (float) x, (h - iconSide) * 0.5f, iconSide, iconSide });
        // Cuts the glyph but keeps the two spaces after it, which become the gap between the drawn
        // icon and the words.
        text = text.fromFirstOccurrenceOf (searchGlyph, false, false);
        x += roundHalfEven (iconSide);
    }
    else
    {
        g.setColour (get (selected ? browserColours::text : dimText));
        text = folder == 0 ? juce::String ("All / root") : bankView.getFolders()[folder].getFileName();
        // Nesting shows as indentation: in a row 20 high the text starts at 8, and each level adds
        // 11, so a folder at depth 2 starts at 30.
        x += bankView.getFolderDepth (folder) * roundHalfEven (0.55f * h);
    }

    ScriptText::drawText (g, text, juce::Rectangle<int> { x, 0, width - x - roundHalfEven (0.2f * h), height },
                          juce::Justification::centredLeft, true);
}

void BrowserLists::folderRowClicked (int row, const juce::MouseEvent& e)
{
    const auto right = e.mods.isRightButtonDown();
    // One press can report a click after its hold has fired; matching the press time drops it. The
    // right button is let through because the hold's own click arrives here with the same time.
    if (folderHold.firedForPress (e.mouseDownTime) && ! right)
        return;

    targetIsFolder = true;
    if (row == FolderListModel::favouritesRow)
        showFavourites();
    else if (row == FolderListModel::searchRow)
    {
        if (onSearchRowChosen)
            onSearchRowChosen();
    }
    else if (row >= FolderListModel::firstFolderRow)
    {
        const auto folder = row - FolderListModel::firstFolderRow;
        // Clicking the folder already on show does not list it again or call onFolderChosen. From
        // Favorites or Search the same index does count as a change, as the view differs.
        if (! (bankView.getView() == BankView::View::folder && bankView.getFolderIndex() == folder))
        {
            showFolder (folder);
            if (onFolderChosen)
                onFolderChosen();
        }
    }

    // Done before the menu opens, so the menu appears with its row highlighted and, for a folder
    // row, with that folder on show.
    selectFolderRow (row);

    if (right && onFolderMenu)
        onFolderMenu (row, e);
}

void BrowserLists::folderBackgroundClicked (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() && onFolderMenu)
        onFolderMenu (-1, e);
}

juce::var BrowserLists::getFolderDragDescription (const juce::SparseSet<int>& rows)
{
    if (rows.size() != 1)
        return {};
    const auto folder = rows[0] - FolderListModel::firstFolderRow;
    // Favorites and Search give negative values and the root gives 0, so none of them can be
    // dragged. JUCE starts no drag for an empty var.
    if (folder < 1 || folder >= bankView.getFolders().size())
        return {};
    // The prefix sets a folder apart from a preset, whose drag description is the bare path.
    return juce::String (FolderListBox::folderPrefix) + bankView.getFolders()[folder].getFullPathName();
}

//==============================================================================
// The preset list's model.

int BrowserLists::getNumRows()
{
    return bankView.getPresets().size();
}

void BrowserLists::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    using namespace browserColours;
    // JUCE may ask for rows past the end of the list, so the row is checked before its preset is
    // fetched.
    if (! bankView.hasPresetRow (row))
        return;

    const auto h = (float) height;
    const auto file = bankView.getPreset (row);
    if (selected)
        g.fillAll (get (selection));

    const auto star = getStarSquare (height);
    const auto starred = bankView.isFavouriteRow (row);
    g.setColour (get (starred ? accent : dimText));
    g.setFont (juce::Font (0.95f * (float) star.getWidth()));
    g.drawText (starred ? filledStar : hollowStar, star, juce::Justification::centred, false);

    juce::String folderText;
    // Favorites and Search can mix presets from several folders, so those views name the folder at
    // the right of each row.
    if (bankView.getView() != BankView::View::folder)
    {
        const auto root = bankView.getFolders().isEmpty() ? juce::File() : bankView.getFolders()[0];
        const auto parent = file.getParentDirectory();
        folderText = parent == root ? juce::String ("root") : bankView.getRelativeFolderText (parent);
    }

    const auto x0 = star.getRight() + roundHalfEven (0.3f * h);
    const auto rightInset = roundHalfEven (0.2f * h);
    auto available = juce::jmax (0, width - x0 - rightInset);

    if (folderText.isNotEmpty())
    {
        const juce::Font font (0.5f * h);
        // The folder column gets at most half the space, so a long path cannot push out the preset
        // name. In a row 20 high and 200 wide, 172 is available; a folder text 50 wide takes 58
        // and leaves 114 for the name.
        const auto columnWidth = juce::jmin (
            (int) std::ceil (ScriptText::getStringWidth (font, folderText)) + roundHalfEven (0.4f * h), available / 2);
        g.setFont (font);
        g.setColour (get (dimText));
        ScriptText::drawText (g, folderText,
                              juce::Rectangle<int> { width - rightInset - columnWidth, 0, columnWidth, height },
                              juce::Justification::centredRight, true);
        available -= columnWidth;
    }

    g.setColour (get (browserColours::text));
    g.setFont (juce::Font (0.6f * h));
    ScriptText::drawText (g, presetNameOf (file), juce::Rectangle<int> { x0, 0, available, height },
                          juce::Justification::centredLeft, true);
}

void BrowserLists::selectedRowsChanged (int)
{
    // JUCE calls this while handling the press, before it reports the click. The row selected
    // before is kept so that a click on a star can give the selection back.
    previousSelectedRow = currentSelectedRow;
    currentSelectedRow = getSelectedRow();
    selectionByMouse = isMouseButtonDown();
}

void BrowserLists::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    // True when this row's selection was recorded with a mouse button held. It is taken before the
    // flag is cleared, and the clearing comes ahead of the early returns so that each path resets
    // it.
    const auto clickSelected = selectionByMouse && currentSelectedRow == row;
    selectionByMouse = false;
    const auto right = e.mods.isRightButtonDown();

    if (fileHold.firedForPress (e.mouseDownTime) && ! right)
        return;

    targetIsFolder = false;
    if (right)
    {
        selectRow (row);
        if (onPresetMenu)
            onPresetMenu (row, e);
        showDetail (row);
        return;
    }

    const auto down = e.getMouseDownPosition();
    // Tests where the press began, in row coordinates, so a pointer that slid off the star before
    // release still counts as a star click.
    if (bankView.hasPresetRow (row) && getStarSquare (fileList.getRowHeight()).contains (down))
    {
        if (onStar)
            onStar (row);
        // JUCE has already selected the row by now, though a star click should only toggle the
        // star. With row 2 selected and the star of row 5 pressed, previous is 2 and current is 5,
        // so row 2 is selected again.
        if (clickSelected)
        {
            if (! bankView.hasPresetRow (previousSelectedRow) || previousSelectedRow == row)
                fileList.deselectAllRows();
            else
                fileList.selectRow (previousSelectedRow, true, true);
        }
        return;
    }

    showDetail (row);
    if (onLoad)
        onLoad (row, false);
}

void BrowserLists::listBoxItemDoubleClicked (int row, const juce::MouseEvent& e)
{
    // The clicks that make up a double click have already gone through listBoxItemClicked, so the
    // star was handled there and nothing should load or close.
    if (bankView.hasPresetRow (row) && getStarSquare (fileList.getRowHeight()).contains (e.getMouseDownPosition()))
        return;
    if (onLoad)
        onLoad (row, true);
}

void BrowserLists::backgroundClicked (const juce::MouseEvent& e)
{
    // Row -1 tells the menu that no preset was under the pointer; a left click on the empty space
    // does nothing.
    if (e.mods.isRightButtonDown() && onPresetMenu)
        onPresetMenu (-1, e);
}

juce::var BrowserLists::getDragSourceDescription (const juce::SparseSet<int>& rows)
{
    if (rows.size() != 1 || ! bankView.hasPresetRow (rows[0]))
        return {};
    return bankView.getPreset (rows[0]).getFullPathName();
}
} // namespace t618::gui
