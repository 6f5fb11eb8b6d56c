#include "bank/NaturalSortKey.h"

#include <array>

namespace t618::bank::NaturalSortKey
{
namespace
{
using Unit = juce::uint32;
using Text = juce::CharPointer_UTF8;

// Every unit lies below 2^24, so three bytes hold it and bytes compare as units do.
constexpr Unit partEnd = 0;    // below all a part holds: of two paths, fewer parts first
constexpr Unit blank = 1;      // white space inside a text: above its end, below any character
constexpr Unit zeroRunEnd = 1; // after a run with a leading zero: below any digit
constexpr Unit firstCharacter = 2;
constexpr Unit codeRange = 1u << 22; // the framework's UTF-8 decoder gives codes below this
constexpr Unit firstLetterOrDigit = firstCharacter + codeRange;

constexpr int bytesPerUnit = 3;

void append (std::string& key, Unit unit)
{
    key.push_back ((char) ((unit >> 16) & 0xff));
    key.push_back ((char) ((unit >> 8) & 0xff));
    key.push_back ((char) (unit & 0xff));
}

/** A character as the comparison weighs it: upper-cased, punctuation first. */
Unit weighCharacter (juce::juce_wchar c)
{
    const auto upper = juce::CharacterFunctions::toUpperCase (c);
    return (juce::CharacterFunctions::isLetterOrDigit (upper) ? firstLetterOrDigit : firstCharacter)
           + ((Unit) upper & (codeRange - 1));
}

constexpr juce::juce_wchar firstNonAscii = 0x80;

/** weighCharacter, from a table for ASCII: the names of a big folder are mostly
    ASCII, and the wide-character calls behind the weighing cost more than the rest
    of the key. The table is made by those calls, under the locale of its first use. */
Unit characterUnit (juce::juce_wchar c)
{
    static const auto ascii = []
    {
        std::array<Unit, firstNonAscii> table {};
        for (juce::juce_wchar i = 0; i < firstNonAscii; ++i)
            table[(size_t) i] = weighCharacter (i);
        return table;
    }();
    return c >= 0 && c < firstNonAscii ? ascii[(size_t) c] : weighCharacter (c);
}

/** What the comparison's white-space and digit tests say of an ASCII character, from
    a table made by those tests like the units' table: a big folder's names are
    mostly ASCII, and the wide-character tests cost more per character than the rest. */
enum AsciiClass : unsigned char
{
    otherClass,
    whitespaceClass,
    digitClass
};

AsciiClass asciiClass (unsigned char byte)
{
    static const auto table = []
    {
        std::array<AsciiClass, firstNonAscii> classes {};
        for (juce::juce_wchar i = 0; i < firstNonAscii; ++i)
            classes[(size_t) i] = juce::CharacterFunctions::isWhitespace (i) ? whitespaceClass
                                  : juce::CharacterFunctions::isDigit (i)    ? digitClass
                                                                             : otherClass;
        return classes;
    }();
    return table[byte];
}

bool isWhitespaceAt (Text p)
{
    const auto byte = (unsigned char) *p.getAddress();
    return byte < firstNonAscii ? asciiClass (byte) == whitespaceClass : p.isWhitespace();
}

bool isDigitAt (Text p)
{
    const auto byte = (unsigned char) *p.getAddress();
    return byte < firstNonAscii ? asciiClass (byte) == digitClass : p.isDigit();
}

/** Any of 1..9 stands for a run without a leading zero against a single character:
    they lie between "0" and the next letter or digit. */
const Unit unpaddedRun = firstLetterOrDigit + '1';

/** Whether the text ends at p: its zero, or the end of the part being keyed. */
bool endsAt (Text p, const char* end)
{
    return (end != nullptr && p.getAddress() >= end) || p.isEmpty();
}

/** Appends the run of digits at p, read as the comparison reads it (digit by digit to
    the first non-digit), and answers the text after it. */
Text appendDigitRun (std::string& key, Text p, const char* end)
{
    const bool leadingZero = *p == '0';
    Text after = p;
    int length = 0;
    for (auto q = p; ! endsAt (q, end);)
    {
        if (! isDigitAt (q))
            break;
        ++q;
        after = q;
        ++length;
    }

    // With a leading zero either side, the runs compare digit by digit, the shorter
    // first when one is the other's start; else the longer run is the larger number.
    if (! leadingZero)
    {
        append (key, unpaddedRun);
        append (key, (Unit) length);
    }
    for (auto q = p; q.getAddress() < after.getAddress();)
        append (key, characterUnit (q.getAndAdvance()));
    if (leadingZero)
        append (key, zeroRunEnd);
    return after;
}

/** Appends the key of the text from p to end (nullptr: to its zero), stepping through
    it as juce::String::compareNatural does. */
void appendText (std::string& key, Text p, const char* end)
{
    for (bool first = true;; first = false)
    {
        if (! endsAt (p, end) && isWhitespaceAt (p))
        {
            // Leading white space is skipped; any other run counts once, whatever its length.
            if (! first)
                append (key, blank);
            while (! endsAt (p, end) && isWhitespaceAt (p))
                ++p;
        }
        if (endsAt (p, end))
            return;

        if (isDigitAt (p))
        {
            p = appendDigitRun (key, p, end);
            continue;
        }

        // A byte the decoder reads as zero ends the comparison as the text's end does.
        const auto c = p.getAndAdvance();
        if (c == 0)
            return;
        append (key, characterUnit (c));
    }
}
} // namespace

void appendOfText (std::string& key, juce::CharPointer_UTF8 text)
{
    appendText (key, text, nullptr);
}

void appendOfBankPath (std::string& key, const juce::String& path)
{
    auto partStart = path.getCharPointer();
    for (auto p = partStart; ! p.isEmpty();)
    {
        const auto* here = p.getAddress();
        if (p.getAndAdvance() == '/')
        {
            appendText (key, partStart, here);
            append (key, partEnd);
            partStart = p;
        }
    }
    appendText (key, partStart, nullptr);
}

std::string ofText (const juce::String& text)
{
    std::string key;
    key.reserve ((size_t) text.length() * bytesPerUnit);
    appendOfText (key, text.getCharPointer());
    return key;
}

std::string ofBankPath (const juce::String& path)
{
    std::string key;
    key.reserve ((size_t) path.length() * bytesPerUnit);
    appendOfBankPath (key, path);
    return key;
}
} // namespace t618::bank::NaturalSortKey
