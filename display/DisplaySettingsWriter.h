#pragma once

#include "bank/SettingsFile.h"

namespace t618::gui
{
/** Writes one display setting into the per-user settings file at once; when another
    instance is writing it, a little later (the answer says which). The shared value
    keeps the change for the rest of the process whatever the answer. */
bank::SettingsWrite writeDisplaySetting (const juce::String& key, const juce::var& value);

/** A band colour as the settings file stores it: eight lower-case hex digits, alpha ff. */
juce::String bandColourText (juce::uint32 argb);
} // namespace t618::gui
