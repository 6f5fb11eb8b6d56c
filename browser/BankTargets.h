#pragma once

#include <juce_core/juce_core.h>

namespace t618::gui
{
/** Whether the browser may write, rename or move to target: it lies inside the bank
    root (not the root itself) and its folder does not resolve outside the bank
    through a symbolic link. */
bool isBankTarget (const juce::File& target);

/** Where item, lying inside oldFolder, lies after oldFolder became newFolder: its
    path below oldFolder joined under newFolder part by part, so a part that begins
    with "~" stays a name. Empty when item is not inside oldFolder. */
juce::File rebaseInto (const juce::File& item, const juce::File& oldFolder, const juce::File& newFolder);

/** Why a dragged path is not something the browser may move or star, as a full
    sentence; empty when it is: an absolute path inside the bank, not the bank
    root, not a symbolic link, and for a preset with the preset extension. */
juce::String describeDropRefusal (const juce::String& path, bool isFolder);
} // namespace t618::gui
