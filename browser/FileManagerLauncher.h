#pragma once

#include <juce_core/juce_core.h>

namespace t618::gui
{
/** The command that shows a folder in the desktop's file manager: "xdg-open" and the
    folder's full path as a separate argument, never a line for a shell, so nothing
    in a folder name (quotes, "$(...)", back-ticks) is ever run. */
juce::StringArray makeFileManagerCommand (const juce::File& folder);

/** Starts makeFileManagerCommand's program directly (no shell, output to /dev/null)
    without waiting for it; false when it could not be started. Finished launches
    are reaped on the next call. Message thread. */
bool openInFileManager (const juce::File& folder);
} // namespace t618::gui
