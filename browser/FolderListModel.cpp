// The folder list's model hands everything to the owner of its rows.

#include "browser/FolderListModel.h"

namespace t618::gui
{
int FolderListModel::getNumRows()
{
    return owner.getNumFolderRows();
}

void FolderListModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    owner.paintFolderRow (row, g, width, height, selected);
}

void FolderListModel::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    owner.folderRowClicked (row, e);
}

void FolderListModel::backgroundClicked (const juce::MouseEvent& e)
{
    owner.folderBackgroundClicked (e);
}

juce::var FolderListModel::getDragSourceDescription (const juce::SparseSet<int>& rows)
{
    return owner.getFolderDragDescription (rows);
}
} // namespace t618::gui
