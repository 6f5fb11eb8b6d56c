#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace t618::bank
{
/** Sort keys of the bank's two orders. A key is made once per text and compared as
    plain bytes, so a sort no longer parses and folds both texts at each of its
    n log n comparisons. Two keys compare as their texts do (for every text the
    framework reads one character at a time; see the test for the few byte forms
    whose old comparison is no order at all).

    The key's units, three bytes each, big-endian: the end of a path's part, a run of
    white space (but not at the start), a character upper-cased (punctuation before
    letters and digits, each by code), and a run of digits (with a leading zero: its
    digits and a closing unit; without: its length, then its digits). */
namespace NaturalSortKey
{
/** Append the keys below to key: many keys in one buffer cost no allocation each. */
void appendOfText (std::string& key, juce::CharPointer_UTF8 text);
void appendOfBankPath (std::string& key, const juce::String& path);

/** The key of juce::String::compareNatural (text, false). */
std::string ofText (const juce::String& text);

/** The key of compareBankOrder: the path's parts split at "/", each keyed as by
    ofText, joined by a unit below all a part holds. */
std::string ofBankPath (const juce::String& path);
} // namespace NaturalSortKey
} // namespace t618::bank
