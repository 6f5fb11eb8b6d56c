#pragma once

#include <juce_core/juce_core.h>

namespace t618::bank
{
/** The search form of a text: ASCII letters lower-cased, the Latin-1 and Latin
    Extended-A letters reduced to plain letters (ß to "ss", Æ and æ to "ae", Œ and œ
    to "oe"), dashes and the minus sign to "-", curly quotes to straight ones, no-break
    and figure spaces to a blank, and every other character up to U+FFFF lower-cased.
    Every searched text and every query word goes through this one fold. */
juce::String foldForSearch (const juce::String& text);

/** The query folded and split at blanks, tabs, carriage returns and line feeds; each
    word trimmed, empty ones dropped, order and repeats kept. */
juce::StringArray splitSearchWords (const juce::String& query);

/** One folded query word against a row's folded texts: a word beginning with "#"
    matches when a folded tag contains the rest of the word (only "#": any row with a
    tag); any other word when the search text contains it. */
bool matchesSearchWord (const juce::String& word, const juce::String& searchText, const juce::StringArray& foldedTags);
} // namespace t618::bank
