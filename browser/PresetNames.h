#pragma once

#include <juce_core/juce_core.h>

namespace t618::gui
{
// How the browser names presets in its lists and messages. The loaded-preset record
// itself is the processor's (core::LoadedPresetState).

/** The text with its first character upper-cased. */
juce::String capitalizeFirst (const juce::String& text);

/** A file's name without its extension, as the browser shows and compares it. */
juce::String presetNameOf (const juce::File& file);

/** The name between straight double quotes. */
juce::String quoted (const juce::String& name);
} // namespace t618::gui
