#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace t618::gui
{
/** The longest leading part of text that fits passes: whole sentences first (".",
    "!" or "?" at the end or before white space), else whole words (trailing ",;:"
    dropped), else the first word even though it does not fit. The text itself when
    fits is empty, the text is empty or all of it fits. */
juce::String fitTextToWidth (const juce::String& text, const std::function<bool (const juce::String&)>& fits);
} // namespace t618::gui
