/*
 * Checks the reduction of text to a plain searchable form and the matching built on it.
 * foldForSearch lowers case, strips accents and evens out dashes, quotes and spaces;
 * splitSearchWords folds a query and cuts it into words; matchesSearchWord then does substring
 * tests. It folds nothing itself, so both the word and the text must be folded beforehand.
 */
#include "bank/SearchFold.h"

#include <gtest/gtest.h>

#include <map>

using namespace t618::bank;

namespace
{
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

juce::String character (juce::juce_wchar c)
{
    return juce::String::charToString (c);
}
} // namespace

// Every letter from U+00C0 to U+017F, grouped by the plain letter it is searched as.
TEST (SearchFold, LatinLettersFoldToPlainLetters)
{
    // The u8 literals are held as const char*, which compiles up to C++17; in C++20 they become
    // char8_t. × and ÷ map to themselves, so the range has no gaps.
    const std::pair<const char*, const char*> groups[] = {
        { "a", u8"ÀÁÂÃÄÅàáâãäåĀāĂăĄą" },
        { "c", u8"ÇçĆćĈĉĊċČč" },
        { "d", u8"ÐðĎďĐđ" },
        { "e", u8"ÈÉÊËèéêëĒēĔĕĖėĘęĚě" },
        { "g", u8"ĜĝĞğĠġĢģ" },
        { "h", u8"ĤĥĦħ" },
        { "i", u8"ÌÍÎÏìíîïĨĩĪīĬĭĮįİı" },
        { "j", u8"ĲĳĴĵ" },
        { "k", u8"Ķķĸ" },
        { "l", u8"ĹĺĻļĽľĿŀŁł" },
        { "n", u8"ÑñŃńŅņŇňŉŊŋ" },
        { "o", u8"ÒÓÔÕÖØòóôõöøŌōŎŏŐő" },
        { "r", u8"ŔŕŖŗŘř" },
        { "s", u8"ŚśŜŝŞşŠšſ" },
        { "t", u8"ÞþŢţŤťŦŧ" },
        { "u", u8"ÙÚÛÜùúûüŨũŪūŬŭŮůŰűŲų" },
        { "w", u8"Ŵŵ" },
        { "y", u8"ÝýÿŶŷŸ" },
        { "z", u8"ŹźŻżŽž" },
        { "ss", u8"ß" },
        { "ae", u8"Ææ" },
        { "oe", u8"Œœ" },
        { u8"×", u8"×" },
        { u8"÷", u8"÷" },
    };

    std::map<juce::juce_wchar, juce::String> expected;
    for (const auto& [folded, letters] : groups)
        for (auto p = juce::CharPointer_UTF8 (letters); ! p.isEmpty();)
            expected[p.getAndAdvance()] = utf8 (folded);

    // 0x17f - 0xc0 + 1 = 192. With that many distinct keys and the two ends right, no character of
    // the range is left out.
    ASSERT_EQ (expected.size(), 192u);
    EXPECT_EQ (expected.begin()->first, 0x00c0);
    EXPECT_EQ (expected.rbegin()->first, 0x017f);

    for (const auto& [c, folded] : expected)
        EXPECT_EQ (foldForSearch (character (c)), folded) << "U+" << juce::String::toHexString ((int) c);
}

TEST (SearchFold, Texts)
{
    // Greek and Cyrillic are lowered only, and ß grows to two letters, so the folded text can
    // differ in length from the input and positions do not carry over.
    const std::pair<const char*, const char*> cases[] = {
        { u8"Éclair Ærø — “Straße”", "eclair aero - \"strasse\"" },
        { u8"Ĳssel", "jssel" },
        { "ABC xyz 0-9 _~!", "abc xyz 0-9 _~!" },
        { u8"a‐b‑c‒d–e—f―g−h", "a-b-c-d-e-f-g-h" },
        { u8"‘x’ ‛y", "'x' 'y" },
        { u8"“x” „y", "\"x\" \"y" },
        { u8"‚x‟", u8"‚x‟" }, // low single and reversed double quotes are no quotation marks here
        { u8"a\u00a0b\u2007c\u202fd", "a b c d" },
        { u8"ΑΒΓ ДЖ", u8"αβγ дж" },
        { u8"Pad 🎹 Ω", u8"pad 🎹 ω" },
        { "", "" },
    };

    for (const auto& [input, folded] : cases)
        EXPECT_EQ (foldForSearch (utf8 (input)), utf8 (folded)) << input;
}

TEST (SearchFold, SplitWords)
{
    // A leading # stays on the word, since matchesSearchWord needs it to choose between tags and
    // text.
    const struct
    {
        const char* query;
        juce::StringArray words;
    } cases[] = {
        { "  #Warm  pad ", { "#warm", "pad" } },
        { u8"a\u00a0b", { "a", "b" } },
        { u8"a\u2007b", { "a", "b" } },
        { "a\tb\r\nc", { "a", "b", "c" } },
        { "x x", { "x", "x" } },
        { u8"Straße", { "strasse" } },
        { "", {} },
        { " \t ", {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (splitSearchWords (utf8 (c.query)), c.words) << c.query;
}

TEST (SearchFold, MatchWords)
{
    // A word with # is compared with the tags alone, by the part after #: "#war" finds "warm". A
    // lone # has an empty rest, which is contained in any tag, so it matches when there is at
    // least one.
    const juce::StringArray warmPad { "warm pad" };
    const struct
    {
        const char* word;
        const char* searchText;
        juce::StringArray tags;
        bool matches;
    } cases[] = {
        { "#warm", "bright lead", warmPad, true },
        { "#war", "x", { "warm" }, true },
        { "#warm", "warm lead", {}, false },
        { "#warm", "warm lead", { "cold" }, false },
        { "#", "x", { "any" }, true },
        { "#", "x", {}, false },
        { "warm", "my warm lead", {}, true },
        { "arm", "my warm lead", {}, true },
        { "Warm", "my warm lead", {}, false }, // both sides come folded: a plain substring test
        { "pad", "lead", warmPad, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (matchesSearchWord (c.word, c.searchText, c.tags), c.matches) << c.word << " / " << c.searchText;
}
