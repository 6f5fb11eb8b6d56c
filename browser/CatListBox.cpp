/*
 * Turns drags over the folder list into row numbers for its owner, accepting only text
 * descriptions that end in the preset suffix or start with the folder prefix.
 */
#include "browser/CatListBox.h"

namespace t618::gui
{
bool CatListBox::isAcceptedDescription (const juce::var& description)
{
    if (! description.isString())
        return false;
    const auto text = description.toString();
    return text.endsWith (presetSuffix) || text.startsWith (folderPrefix);
}

bool CatListBox::isInterestedInDragSource (const SourceDetails& details)
{
    return isAcceptedDescription (details.description);
}

int CatListBox::rowAt (juce::Point<int> p)
{
    return getRowContainingPosition (p.x, p.y);
}

void CatListBox::hover (int row)
{
    if (onDragHover)
        onDragHover (row);
}

void CatListBox::itemDragEnter (const SourceDetails& details)
{
    hover (rowAt (details.localPosition));
}

void CatListBox::itemDragMove (const SourceDetails& details)
{
    hover (rowAt (details.localPosition));
}

// Row -1 tells the owner that no row is under the drag.
void CatListBox::itemDragExit (const SourceDetails&)
{
    hover (-1);
}

void CatListBox::itemDropped (const SourceDetails& details)
{
    const auto row = rowAt (details.localPosition);
    // The hover is cleared before the drop is handed over. Past the last row, the owner receives
    // -1.
    hover (-1);
    if (onDropOnRow)
        onDropOnRow (details.description.toString(), row);
}
} // namespace t618::gui
