#pragma once

#include "browser/BrowserListBox.h"

namespace t618::gui
{
/** The folder list: a browser list box that takes dropped presets and folders. */
class FolderListBox : public BrowserListBox, public juce::DragAndDropTarget
{
public:
    /** The drag descriptions this list takes: a preset path ends with this... */
    static constexpr const char* presetSuffix = ".T618Preset";
    /** ...and a folder's begins with this, both compared exactly. */
    static constexpr const char* folderPrefix = "T618FOLDER:";

    using BrowserListBox::BrowserListBox;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    /** The row under a drag, -1 for none. */
    std::function<void (int)> onDragHover;
    /** A drop: its description and the row under it (-1 below the last row). */
    std::function<void (const juce::String&, int)> onDropOnRow;

    static bool isAcceptedDescription (const juce::var& description);

private:
    int rowAt (juce::Point<int> p);
    void hover (int row);
};
} // namespace t618::gui
