#pragma once

#include <juce_core/juce_core.h>

namespace t618::bank
{
/** The finished files beside the settings file whose names begin with prefix (the
    kept values of processes, the notices of a file set aside), oldest first; one
    still being written (".tmp-" in its name) is left out. */
juce::Array<juce::File> settingsSideFiles (const juce::File& settingsFile, const juce::String& prefix);
} // namespace t618::bank
