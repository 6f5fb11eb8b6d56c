// The folder list's model hands everything to its browser.

#include "browser/CatModel.h"

#include "browser/ZRBankBrowser.h"

namespace t618::gui
{
int CatModel::getNumRows()
{
    return owner != nullptr ? owner->folders.size() + firstFolderRow : 0;
}

void CatModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (owner != nullptr)
        owner->paintFolderRow (row, g, width, height, selected);
}

void CatModel::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    if (owner != nullptr)
        owner->folderRowClicked (row, e);
}

void CatModel::backgroundClicked (const juce::MouseEvent& e)
{
    if (owner != nullptr && e.mods.isRightButtonDown())
        owner->showCatMenu (-1, e);
}

juce::var CatModel::getDragSourceDescription (const juce::SparseSet<int>& rows)
{
    return owner != nullptr ? owner->getFolderDragDescription (rows) : juce::var();
}

} // namespace t618::gui
