#pragma once

#include <juce_core/juce_core.h>

namespace t618::gui
{
/** A user guide's PDF: under the user's data folder (XDG_DATA_HOME when it is an
    absolute path, else ~/.local/share), then /usr/local/share, then /usr/share; the
    first that exists, else the user's. fileCode is "EN", "DE", "JA" (print) or
    with "_D" (dark). */
juce::File getUserGuideFile (const juce::String& fileCode);

/** The same search from a given user data folder. */
juce::File findUserGuideFile (const juce::String& fileCode, const juce::File& userDataFolder);

/** The user data folder the guides are looked for in first. */
juce::File findUserDataFolder (const char* xdgDataHome, const juce::File& homeFolder);

/** The quick guide's web page. */
juce::URL getQuickGuideUrl();
} // namespace t618::gui
