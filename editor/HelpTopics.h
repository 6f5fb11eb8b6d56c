#pragma once

#include <juce_core/juce_core.h>

namespace t618::gui
{
/** What the help line says while the panel hunts a band frequency. */
inline const char* const huntingHelpText = "FREQUENCY HUNTING MODE";

/** The control-help topic of a parameter id (exact comparison), or -1. */
int getHelpTopicForParameter (const juce::String& id);

/** The help line's own text for one of the window's fixed help ids ("kMenu",
    "kAB", the display's chips, ...), or empty for any other id. */
juce::String getFixedHelpText (const juce::String& helpId);

/** The fixed help texts in their table order. */
const juce::StringArray& getFixedHelpTexts();

/** A band's stepped-frequency slider is described as its frequency knob. */
juce::String applySteppedFrequencyAlias (const juce::String& id);
} // namespace t618::gui
