/*
 * Shortens a text to what the caller's fits test accepts, trying whole sentences before whole
 * words. Both loops grow a candidate from the start and stop at the first one that fails, so they
 * rely on fits to keep failing as the text gets longer.
 */
#include "browser/TextFitting.h"

namespace t618::gui
{
namespace
{
bool endsSentence (const juce::String& text, int i)
{
    const auto c = text[i];
    if (c != '.' && c != '!' && c != '?')
        return false;
    // White space must follow, so in "v1.5 pad." only the last dot ends a sentence.
    return i == text.length() - 1 || juce::CharacterFunctions::isWhitespace (text[i + 1]);
}

juce::String withoutTrailingPunctuation (const juce::String& text)
{
    return text.trimCharactersAtEnd (",;:");
}
} // namespace

juce::String fitTextToWidth (const juce::String& text, const std::function<bool (const juce::String&)>& fits)
{
    if (! fits || text.isEmpty() || fits (text))
        return text;

    juce::String best;
    for (int i = 0; i < text.length(); ++i)
    {
        if (! endsSentence (text, i))
            continue;
        const auto candidate = text.substring (0, i + 1).trimEnd();
        if (! fits (candidate))
            break;
        best = candidate;
    }

    if (best.isNotEmpty())
        return best;

    juce::StringArray words;
    words.addTokens (text, " ", {});
    words.removeEmptyStrings();

    juce::String accumulated;
    for (const auto& word : words)
    {
        const auto candidate = accumulated.isEmpty() ? word : accumulated + " " + word;
        // The test sees "Soft" while "Soft," is kept, so the comma survives when another word
        // follows.
        if (! fits (withoutTrailingPunctuation (candidate)))
            break;
        accumulated = candidate;
    }

    const auto result = withoutTrailingPunctuation (accumulated);
    // Text made only of spaces leaves no words, and words[0] is then an empty string.
    return result.isNotEmpty() ? result : words[0];
}
} // namespace t618::gui
