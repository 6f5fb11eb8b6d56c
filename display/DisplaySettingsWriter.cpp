/*
 * Hands display settings to the settings file and spells band colours for it, forcing alpha to ff
 * whatever the caller passes.
 */
#include "display/DisplaySettingsWriter.h"

#include "bank/SettingsFile.h"

namespace t618::gui
{
bank::SettingsWrite writeDisplaySetting (const juce::String& key, const juce::var& value)
{
    return bank::storeSetting (key, value);
}

juce::String bandColourText (juce::uint32 argb)
{
    return juce::String::toHexString ((juce::int64) (argb | 0xff000000u)).toLowerCase().paddedLeft ('0', 8);
}
} // namespace t618::gui
