#pragma once

#include "browser/BrowserHost.h"

namespace t618::gui
{
// The bank's rules as the browser's tasks apply them: a rule that answers is said
// in the message strip, its first letter upper-cased, and the task stops.

/** True for an empty rule text; otherwise it is said and the answer is false. */
bool passesRule (const juce::String& problem, BrowserHost& host);

/** The description fits the strip's limit. */
bool checkDescription (const juce::String& text, BrowserHost& host);

/** The tag list follows the tag rules. */
bool checkTags (const juce::String& text, BrowserHost& host);
} // namespace t618::gui
