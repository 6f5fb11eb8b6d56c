/*
 * Builds the strings the browser shows for presets with plain value functions that hold no state;
 * an empty text passes through capitalizeFirst unchanged.
 */
#include "browser/PresetNames.h"

namespace t618::gui
{
juce::String capitalizeFirst (const juce::String& text)
{
    if (text.isEmpty())
        return text;
    return juce::String::charToString (juce::CharacterFunctions::toUpperCase (text[0])) + text.substring (1);
}

juce::String presetNameOf (const juce::File& file)
{
    return file.getFileNameWithoutExtension();
}

juce::String quoted (const juce::String& name)
{
    return "\"" + name + "\"";
}
} // namespace t618::gui
