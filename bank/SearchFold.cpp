#include "bank/SearchFold.h"

#include <clocale>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

namespace t618::bank
{
namespace
{
constexpr juce::juce_wchar kFoldTableFirst = 0x00c0;
constexpr juce::juce_wchar kFoldTableLast = 0x017f;

// The plain lower-case letter of each character from U+00C0 to U+017F: the first
// character of its canonical decomposition, or the nearest plain letter for those
// without one. 0 leaves the character as it is (the two arithmetic signs, and the
// letters that fold to two letters before the table is asked).
const char kLatinFold[kFoldTableLast - kFoldTableFirst + 1] = {
    'a', 'a', 'a', 'a', 'a', 'a', 0,   'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i', // U+00C0
    'd', 'n', 'o', 'o', 'o', 'o', 'o', 0,   'o', 'u', 'u', 'u', 'u', 'y', 't', 0,   // U+00D0
    'a', 'a', 'a', 'a', 'a', 'a', 0,   'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i', // U+00E0
    'd', 'n', 'o', 'o', 'o', 'o', 'o', 0,   'o', 'u', 'u', 'u', 'u', 'y', 't', 'y', // U+00F0
    'a', 'a', 'a', 'a', 'a', 'a', 'c', 'c', 'c', 'c', 'c', 'c', 'c', 'c', 'd', 'd', // U+0100
    'd', 'd', 'e', 'e', 'e', 'e', 'e', 'e', 'e', 'e', 'e', 'e', 'g', 'g', 'g', 'g', // U+0110
    'g', 'g', 'g', 'g', 'h', 'h', 'h', 'h', 'i', 'i', 'i', 'i', 'i', 'i', 'i', 'i', // U+0120
    'i', 'i', 'j', 'j', 'j', 'j', 'k', 'k', 'k', 'l', 'l', 'l', 'l', 'l', 'l', 'l', // U+0130
    'l', 'l', 'l', 'n', 'n', 'n', 'n', 'n', 'n', 'n', 'n', 'n', 'o', 'o', 'o', 'o', // U+0140
    'o', 'o', 0,   0,   'r', 'r', 'r', 'r', 'r', 'r', 's', 's', 's', 's', 's', 's', // U+0150
    's', 's', 't', 't', 't', 't', 't', 't', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', // U+0160
    'u', 'u', 'u', 'u', 'w', 'w', 'y', 'y', 'y', 'z', 'z', 'z', 'z', 'z', 'z', 's', // U+0170
};

// The framework's lower-casing of one character follows the process locale (which a
// host sets as it likes, and which is "C" in many); lower-casing through the C.UTF-8
// locale folds alike in every host.
juce::juce_wchar toLowerCase (juce::juce_wchar c)
{
    static const locale_t utf8Locale = ::newlocale (LC_CTYPE_MASK, "C.UTF-8", (locale_t) nullptr);

    if (utf8Locale == (locale_t) nullptr)
        return juce::CharacterFunctions::toLowerCase (c);

    return (juce::juce_wchar)::towlower_l ((wint_t) c, utf8Locale);
}

// Appends the fold of one character.
void appendFolded (juce::String& out, juce::juce_wchar c)
{
    if (c >= 'A' && c <= 'Z')
    {
        out += (juce::juce_wchar) (c - 'A' + 'a');
        return;
    }

    if (c < 0x80)
    {
        out += c;
        return;
    }

    switch (c)
    {
        case 0x00df: out += "ss"; return;
        case 0x00c6:
        case 0x00e6: out += "ae"; return;
        case 0x0152:
        case 0x0153: out += "oe"; return;
        default: break;
    }

    if (c >= kFoldTableFirst && c <= kFoldTableLast)
    {
        const auto plain = kLatinFold[c - kFoldTableFirst];
        out += plain != 0 ? (juce::juce_wchar) plain : c;
        return;
    }

    if ((c >= 0x2010 && c <= 0x2015) || c == 0x2212)
        out += '-';
    else if (c == 0x2018 || c == 0x2019 || c == 0x201b)
        out += '\'';
    else if (c >= 0x201c && c <= 0x201e)
        out += '"';
    else if (c == 0x00a0 || c == 0x2007 || c == 0x202f)
        out += ' ';
    else if (c <= 0xffff)
        out += toLowerCase (c);
    else
        out += c;
}
} // namespace

juce::String foldForSearch (const juce::String& text)
{
    juce::String folded;
    folded.preallocateBytes (text.getNumBytesAsUTF8() + 8);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        appendFolded (folded, p.getAndAdvance());

    return folded;
}

juce::StringArray splitSearchWords (const juce::String& query)
{
    auto words = juce::StringArray::fromTokens (foldForSearch (query), " \t\r\n", "");
    words.trim();
    words.removeEmptyStrings (true);
    return words;
}

bool matchesSearchWord (const juce::String& word, const juce::String& searchText, const juce::StringArray& foldedTags)
{
    if (word.startsWithChar ('#'))
    {
        const auto tag = word.substring (1);

        for (const auto& folded : foldedTags)
            if (folded.contains (tag))
                return true;

        return false;
    }

    return searchText.contains (word);
}
} // namespace t618::bank
