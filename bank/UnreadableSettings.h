#pragma once

#include <juce_core/juce_core.h>

namespace t618::bank
{
/** Moves a settings file the reader refuses out of the way, so that a writer starting
    from the defaults never destroys what the user had: to the name the file's stem,
    ".unreadable-", the date and the file's extension give (with "-2", "-3" ... when
    that name is taken; never over anything). Answers the file's new place, or no file
    when it could not be moved (nothing was changed then). Call it under the settings
    lock; a successful move leaves the notice below for the user. */
juce::File setAsideUnreadableSettings (const juce::File& settingsFile);

/** The sentence that tells the user a settings file was set aside, once per process:
    the first caller gets it, later ones empty text (the first window that opens). */
juce::String takeSettingsNotice();

/** Test hook: no notice waiting, as in a fresh process. */
void resetSettingsNoticeForTests();
} // namespace t618::bank
