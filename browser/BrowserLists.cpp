// The folder list and the preset list: their rows, painting, clicks, drags and
// selection, and the small text and focus operations the other parts use.

#include "browser/ZRBankBrowser.h"

#include "bank/BankPaths.h"
#include "browser/BrowserPalette.h"
#include "browser/PresetNames.h"
#include "look/Rounding.h"

namespace t618::gui
{
namespace
{
const juce::String rowSeparator = juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  "));
const juce::String pathSeparator = juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 "));
const juce::String filledStar = juce::String (juce::CharPointer_UTF8 ("\xe2\x98\x85"));
const juce::String hollowStar = juce::String (juce::CharPointer_UTF8 ("\xe2\x98\x86"));
const juce::String searchGlyph = juce::String (juce::CharPointer_UTF8 ("\xe2\x8c\x95"));

/** A magnifying glass filling box, in the current colour. */
void paintMagnifier (juce::Graphics& g, juce::Rectangle<float> box)
{
    const auto side = box.getWidth();
    const auto ring = box.withSize (side * 0.68f, side * 0.68f).reduced (side * 0.06f);
    const auto stroke = juce::jmax (1.0f, side * 0.11f);
    g.drawEllipse (ring, stroke);
    const auto from = ring.getCentre() + juce::Point<float> (ring.getWidth(), ring.getHeight()) * 0.36f;
    g.drawLine ({ from, box.getBottomRight() - juce::Point<float> (side * 0.08f, side * 0.08f) }, stroke * 1.2f);
}

juce::String relativeFolderText (const juce::File& folder, const juce::File& root)
{
    return folder.getRelativePathFrom (root).replace ("/", pathSeparator);
}
} // namespace

//==============================================================================
void ZRBankBrowser::paintFolderRow (int row, juce::Graphics& g, int width, int height, bool selected)
{
    using namespace browserColours;
    const auto folder = row - CatModel::firstFolderRow;
    if (row < 0 || folder >= folders.size())
        return;

    const auto h = (float) height;
    if (selected)
        g.fillAll (get (selection));
    if (row == dropHoverRow)
    {
        g.fillAll (get (dropTarget));
        g.setColour (get (accent));
        g.drawRect (0, 0, width, height, juce::jmax (1, roundHalfEven (0.1f * h)));
    }

    g.setFont (juce::Font (0.6f * h, selected ? juce::Font::bold : juce::Font::plain));

    juce::String text;
    auto x = roundHalfEven (0.4f * h);
    if (row == CatModel::favouritesRow)
    {
        g.setColour (get (accent));
        text = filledStar + "  Favorites (" + juce::String (favourites.size()) + ")";
    }
    else if (row == CatModel::searchRow)
    {
        g.setColour (get (view == searchView ? accent : dimText));
        text = view == searchView ? searchGlyph + "  Search (" + juce::String (matchCount) + ")"
                                  : searchGlyph + "  Search (type above)";
        // The interface font has no magnifier glyph: it is drawn, and the words follow it.
        const auto iconSide = 0.6f * h;
        paintMagnifier (g, { (float) x, (h - iconSide) * 0.5f, iconSide, iconSide });
        text = text.fromFirstOccurrenceOf (searchGlyph, false, false);
        x += roundHalfEven (iconSide);
    }
    else
    {
        g.setColour (get (selected ? browserColours::text : dimText));
        text = folder == 0 ? juce::String ("All / root") : folders[folder].getFileName();
        x += getFolderDepth (folder) * roundHalfEven (0.55f * h);
    }

    g.drawText (text, x, 0, width - x - roundHalfEven (0.2f * h), height, juce::Justification::centredLeft, true);
}

void ZRBankBrowser::folderRowClicked (int row, const juce::MouseEvent& e)
{
    const auto right = e.mods.isRightButtonDown();
    if (catHold.firedForPress (e.mouseDownTime) && ! right)
        return;

    targetIsFolder = true;
    if (row == CatModel::favouritesRow)
        showFavorites();
    else if (row == CatModel::searchRow)
        searchBox.grabKeyboardFocus();
    else if (row >= CatModel::firstFolderRow)
    {
        const auto folder = row - CatModel::firstFolderRow;
        if (! (view == folderView && folderIndex == folder))
        {
            showFolder (folder);
            clearSearch();
        }
    }

    selectCatRow (row);

    if (right)
        showCatMenu (row, e);
}

juce::var ZRBankBrowser::getFolderDragDescription (const juce::SparseSet<int>& rows)
{
    if (rows.size() != 1)
        return {};
    const auto folder = rows[0] - CatModel::firstFolderRow;
    if (folder < 1 || folder >= folders.size())
        return {};
    return juce::String (CatListBox::folderPrefix) + folders[folder].getFullPathName();
}

//==============================================================================
// The preset list's model.

int ZRBankBrowser::getNumRows()
{
    return files.size();
}

juce::Rectangle<int> ZRBankBrowser::getStarSquare (int rowHeight)
{
    const auto pad = juce::jmax (1, rowHeight / 8);
    const auto side = juce::jmax (1, rowHeight - 2 * pad);
    return { pad, pad, side, side };
}

void ZRBankBrowser::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    using namespace browserColours;
    if (! juce::isPositiveAndBelow (row, files.size()))
        return;

    const auto h = (float) height;
    const auto file = files[row];
    if (selected)
        g.fillAll (get (selection));

    const auto star = getStarSquare (height);
    const auto starred = isFavoriteRow (row);
    g.setColour (get (starred ? accent : dimText));
    g.setFont (juce::Font (0.95f * (float) star.getWidth()));
    g.drawText (starred ? filledStar : hollowStar, star, juce::Justification::centred, false);

    juce::String folderText;
    if (view != folderView)
    {
        const auto root = folders.isEmpty() ? juce::File() : folders[0];
        const auto parent = file.getParentDirectory();
        folderText = parent == root ? juce::String ("root") : relativeFolderText (parent, root);
    }

    const auto x0 = star.getRight() + roundHalfEven (0.3f * h);
    const auto rightInset = roundHalfEven (0.2f * h);
    auto available = juce::jmax (0, width - x0 - rightInset);

    if (folderText.isNotEmpty())
    {
        const juce::Font font (0.5f * h);
        const auto columnWidth = juce::jmin (
            (int) std::ceil (font.getStringWidthFloat (folderText)) + roundHalfEven (0.4f * h), available / 2);
        g.setFont (font);
        g.setColour (get (dimText));
        g.drawText (folderText, width - rightInset - columnWidth, 0, columnWidth, height,
                    juce::Justification::centredRight, true);
        available -= columnWidth;
    }

    g.setColour (get (browserColours::text));
    g.setFont (juce::Font (0.6f * h));
    g.drawText (presetNameOf (file), x0, 0, available, height, juce::Justification::centredLeft, true);
}

void ZRBankBrowser::selectedRowsChanged (int)
{
    previousSelectedRow = currentSelectedRow;
    currentSelectedRow = fileList.getSelectedRow (0);
    selectionByMouse = juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown();
}

void ZRBankBrowser::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    const auto clickSelected = selectionByMouse && currentSelectedRow == row;
    selectionByMouse = false;
    const auto right = e.mods.isRightButtonDown();

    if (fileHold.firedForPress (e.mouseDownTime) && ! right)
        return;

    targetIsFolder = false;
    if (right)
    {
        fileList.selectRow (row, false, true);
        showFileMenu (row, e);
        showPresetHover (row);
        return;
    }

    const auto down = e.getMouseDownPosition();
    if (juce::isPositiveAndBelow (row, files.size()) && getStarSquare (fileList.getRowHeight()).contains (down))
    {
        toggleStar (row);
        if (clickSelected)
        {
            if (! juce::isPositiveAndBelow (previousSelectedRow, files.size()) || previousSelectedRow == row)
                fileList.deselectAllRows();
            else
                fileList.selectRow (previousSelectedRow, true, true);
        }
        return;
    }

    showPresetHover (row);
    loadRow (row, false);
}

void ZRBankBrowser::listBoxItemDoubleClicked (int row, const juce::MouseEvent& e)
{
    if (juce::isPositiveAndBelow (row, files.size())
        && getStarSquare (fileList.getRowHeight()).contains (e.getMouseDownPosition()))
        return;
    loadRow (row, true);
}

void ZRBankBrowser::backgroundClicked (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        showFileMenu (-1, e);
}

juce::var ZRBankBrowser::getDragSourceDescription (const juce::SparseSet<int>& rows)
{
    if (rows.size() != 1 || ! juce::isPositiveAndBelow (rows[0], files.size()))
        return {};
    return files[rows[0]].getFullPathName();
}

//==============================================================================
// Focus, selection and small texts.

int ZRBankBrowser::getCatRowForView() const
{
    if (view == favouritesView)
        return CatModel::favouritesRow;
    if (view == searchView)
        return CatModel::searchRow;
    return folderIndex + CatModel::firstFolderRow;
}

void ZRBankBrowser::selectCatRow (int row)
{
    catList.selectRow (row, false, true);
}

void ZRBankBrowser::focusFolderList()
{
    if (catList.getNumSelectedRows() == 0)
        selectCatRow (getCatRowForView());
    catList.grabKeyboardFocus();
    targetIsFolder = true;
}

void ZRBankBrowser::focusPresetList (bool selectFirstIfNone)
{
    if (selectFirstIfNone && fileList.getNumSelectedRows() == 0 && ! files.isEmpty())
        fileList.selectRow (0, false, true);
    fileList.grabKeyboardFocus();
    targetIsFolder = false;
    showPresetHover (fileList.getSelectedRow (0));
}

bool ZRBankBrowser::selectPresetRow (const juce::File& file)
{
    const auto row = files.indexOf (file);
    if (row < 0)
        return false;
    fileList.selectRow (row, false, true);
    targetIsFolder = false;
    return true;
}

juce::String ZRBankBrowser::getRowDetail (const juce::StringArray& tags, const juce::String& description)
{
    juce::String detail;
    if (! tags.isEmpty())
        detail << rowSeparator << tags.joinIntoString (", ");
    if (description.isNotEmpty())
        detail << rowSeparator << description;
    else
        detail << "  (no description)";
    return detail;
}

juce::String ZRBankBrowser::getFolderLabel (int i) const
{
    if (i < 1 || i >= folders.size())
        return "All / root";
    return relativeFolderText (folders[i], folders[0]);
}

int ZRBankBrowser::getFolderDepth (int i) const
{
    if (i < 1 || i >= folders.size())
        return 0;
    const auto relative = folders[i].getRelativePathFrom (folders[0]);
    int slashes = 0;
    for (auto c : relative)
        if (c == '/')
            ++slashes;
    return 1 + slashes;
}

bool ZRBankBrowser::isFavorite (const juce::File& file) const
{
    const auto relative = bank::getBankRelativePath (file);
    return relative.isNotEmpty() && favourites.contains (relative, true);
}

bool ZRBankBrowser::isFavoriteRow (int row) const
{
    return juce::isPositiveAndBelow (row, files.size()) && isFavorite (files[row]);
}

bool ZRBankBrowser::isOverDetailLine (juce::Point<int> p) const
{
    if (! getMessageStripBounds().contains (p))
        return false;
    if (savePanel.isVisible() || warningPanel.isVisible())
        return false;
    if (messageExpiry != 0 && message.isNotEmpty())
        return false;
    if (hoverHelpText.isNotEmpty())
        return false;
    return juce::isPositiveAndBelow (fileList.getSelectedRow (0), files.size());
}

void ZRBankBrowser::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (isOverDetailLine (e.getPosition()) ? juce::MouseCursor::PointingHandCursor
                                                       : juce::MouseCursor::NormalCursor);
}
} // namespace t618::gui
