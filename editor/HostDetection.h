#pragma once

#include <juce_core/juce_core.h>

namespace t618::gui
{
/** The host program's full path. */
juce::String getHostPath();

/** Ardour and Mixbus must not resize the window themselves (compared in lower case). */
bool isArdourHost (const juce::String& hostPath);

/** REAPER gets smaller minimum sizes and a height restore after opening. */
bool isReaperHost (const juce::String& hostPath);
} // namespace t618::gui
