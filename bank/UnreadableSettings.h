#pragma once

#include <juce_core/juce_core.h>

namespace t618::bank
{
/** Moves a settings file the reader refuses out of the way, so that a writer starting
    from the defaults never destroys what the user had: to the name the file's stem,
    ".unreadable-", the date and the file's extension give (with "-2", "-3" ... when
    that name is taken; never over anything). A settings file that is a link to a
    regular file (followLinksForWriting) has its target moved, in the target's folder,
    and stays a link. Answers the new place of what was moved, or no file when it could
    not be moved (nothing was changed then). Call it under the settings lock.

    A successful move leaves a notice for the user in a hidden marker beside the
    settings file (a dot, the file's stem, ".notice-" and a random part), so that the
    first window the user sees tells it, in whatever process that window opens: the
    process that moved the file may have no window at all (a host's scanner), or only
    one that never shows (a host that builds a window to learn whether there is one). */
juce::File setAsideUnreadableSettings (const juce::File& settingsFile);

/** The sentence that tells the user a settings file was set aside, once: the first
    caller, in any process, takes it (the markers go), later ones get empty text. For
    the first window that is shown on the screen; a window that is never shown must not
    ask. */
juce::String takeSettingsNotice();

/** Test hook: no notice waiting, as for a user who has seen it. */
void resetSettingsNoticeForTests();
} // namespace t618::bank
