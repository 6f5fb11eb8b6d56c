#pragma once

#include <juce_core/juce_core.h>

namespace t618::gui
{
/** The command that opens a file, folder or web address with the desktop's default
    application: "xdg-open" and the target as a separate argument, never a line for
    a shell, so nothing in a name (quotes, "$(...)", back-ticks) is ever run. */
juce::StringArray makeDesktopOpenCommand (const juce::String& target);

/** Starts makeDesktopOpenCommand's program directly (no shell, output to /dev/null,
    no descriptor of the host but the standard streams) without waiting for it;
    false for an empty target or when it could not be started. Finished launches
    are reaped on the next call. Message thread. */
bool openWithDesktop (const juce::String& target);

/** The command that shows a folder in the desktop's file manager. */
juce::StringArray makeFileManagerCommand (const juce::File& folder);

/** Shows a folder in the desktop's file manager; false for the empty file. */
bool openInFileManager (const juce::File& folder);
} // namespace t618::gui
