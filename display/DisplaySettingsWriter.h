#pragma once

#include <juce_core/juce_core.h>

namespace t618::gui
{
/** Writes one display setting into the per-user settings file at once (its own
    settings-file object, opened and closed for this write). A failed write is not
    reported: the shared value keeps the change for the rest of the process. */
void writeDisplaySetting (const juce::String& key, const juce::var& value);

/** A band colour as the settings file stores it: eight lower-case hex digits, alpha ff. */
juce::String bandColourText (juce::uint32 argb);
} // namespace t618::gui
