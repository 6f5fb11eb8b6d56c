// The folder list's model hands everything to the owner of its rows.

#include "browser/CatModel.h"

namespace t618::gui
{
int CatModel::getNumRows()
{
    return owner.getNumFolderRows();
}

void CatModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    owner.paintFolderRow (row, g, width, height, selected);
}

void CatModel::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    owner.folderRowClicked (row, e);
}

void CatModel::backgroundClicked (const juce::MouseEvent& e)
{
    owner.folderBackgroundClicked (e);
}

juce::var CatModel::getDragSourceDescription (const juce::SparseSet<int>& rows)
{
    return owner.getFolderDragDescription (rows);
}
} // namespace t618::gui
