/*
 * Filters drags by their description text and turns the pointer position into a row for two
 * optional callbacks. What a drop then does is left to whoever sets onDropOnRow.
 */
#include "browser/FolderListBox.h"

namespace t618::gui
{
bool FolderListBox::isAcceptedDescription (const juce::var& description)
{
    // Other drag sources may describe themselves with any var type, so non-strings are refused
    // before the text is compared.
    if (! description.isString())
        return false;
    const auto text = description.toString();
    return text.endsWith (presetSuffix) || text.startsWith (folderPrefix);
}

bool FolderListBox::isInterestedInDragSource (const SourceDetails& details)
{
    return isAcceptedDescription (details.description);
}

int FolderListBox::rowAt (juce::Point<int> p)
{
    return getRowContainingPosition (p.x, p.y);
}

void FolderListBox::hover (int row)
{
    if (onDragHover)
        onDragHover (row);
}

void FolderListBox::itemDragEnter (const SourceDetails& details)
{
    hover (rowAt (details.localPosition));
}

void FolderListBox::itemDragMove (const SourceDetails& details)
{
    hover (rowAt (details.localPosition));
}

void FolderListBox::itemDragExit (const SourceDetails&)
{
    hover (-1);
}

void FolderListBox::itemDropped (const SourceDetails& details)
{
    const auto row = rowAt (details.localPosition);
    // The row is taken first, then -1 goes to onDragHover so that no row stays marked once the
    // drop is handled.
    hover (-1);
    if (onDropOnRow)
        onDropOnRow (details.description.toString(), row);
}
} // namespace t618::gui
