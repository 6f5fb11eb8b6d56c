#include "bank/XmlSafety.h"

#include <algorithm>

namespace t618::bank
{
namespace
{
constexpr juce::uint32 kBinaryXmlMagic = 0x21324356; // "VC2!"

bool isBlank (char c) noexcept
{
    return c == ' ' || (c >= 9 && c <= 13);
}

// The ASCII characters the framework's parser accepts in tag and attribute names.
bool isNameChar (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
           || c == ':' || c == '.';
}

bool isDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}

bool isHexDigit (char c) noexcept
{
    return isDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool matchesIgnoringCase (const char* text, size_t available, const char* word) noexcept
{
    for (size_t k = 0; word[k] != 0; ++k)
    {
        if (k >= available)
            return false;

        auto c = text[k];
        if (c >= 'A' && c <= 'Z')
            c = (char) (c - 'A' + 'a');

        if (c != word[k])
            return false;
    }

    return true;
}

// Length of the entity reference starting at b[i] == '&', or 0 for one the parser would
// read past its ';' or past the end of a quoted value.
size_t entityLength (const char* b, size_t i, size_t end) noexcept
{
    static const char* const named[] = { "amp;", "quot;", "apos;", "lt;", "gt;" };

    for (auto* word : named)
        if (matchesIgnoringCase (b + i + 1, end - i - 1, word))
            return 1 + std::char_traits<char>::length (word);

    size_t j = i + 1;
    if (j >= end || b[j] != '#')
        return 0;

    ++j;
    const bool hex = j < end && (b[j] == 'x' || b[j] == 'X');
    if (hex)
        ++j;

    const auto digitsStart = j;
    while (j < end && (hex ? isHexDigit (b[j]) : isDigit (b[j])))
        ++j;

    const auto numDigits = j - digitsStart;
    if (numDigits == 0 || numDigits > (hex ? 8u : 12u) || j >= end || b[j] != ';')
        return 0;

    return j + 1 - i;
}

size_t find (const char* b, size_t from, size_t end, const char* what) noexcept
{
    const auto len = std::char_traits<char>::length (what);

    for (size_t k = from; k + len <= end; ++k)
        if (std::equal (what, what + len, b + k))
            return k;

    return end;
}

// The part of the bytes the parser reads: after the binary wrapper's header when there
// is one, up to the first zero byte.
void findTextRange (const char* b, size_t n, size_t& begin, size_t& end) noexcept
{
    begin = 0;
    end = n;

    if (n >= 8 && juce::ByteOrder::littleEndianInt (b) == kBinaryXmlMagic)
    {
        const auto length = (size_t) juce::ByteOrder::littleEndianInt (b + 4);
        begin = 8;
        end = 8 + std::min (length, n - 8);
    }

    for (auto k = begin; k < end; ++k)
    {
        if (b[k] == 0)
        {
            end = k;
            break;
        }
    }
}
} // namespace

int getXmlNestingDepth (const char* b, size_t n) noexcept
{
    if (b == nullptr || n < 2)
        return 0;

    size_t i = 0, end = 0;
    findTextRange (b, n, i, end);

    auto at = [b, &end] (size_t k) noexcept { return k < end ? b[k] : (char) 0; };

    int depth = 0, deepest = 0;

    while (i < end)
    {
        const auto c = b[i];

        if (c == '&')
        {
            const auto len = entityLength (b, i, end);
            if (len == 0)
                return kXmlDepthUnknown;

            i += len;
            continue;
        }

        if (c != '<')
        {
            ++i;
            continue;
        }

        const auto c1 = at (i + 1);

        if (c1 == '/')
        {
            depth = std::max (0, depth - 1);
            i = find (b, i + 2, end, ">") + 1;
            continue;
        }

        if (c1 == '?')
        {
            // Inside an element, the framework's parser loops for ever on a processing
            // instruction followed by text; only the prologue may hold them.
            if (depth > 0)
                return kXmlDepthUnknown;

            i = find (b, i + 2, end, "?>") + 2;
            continue;
        }

        if (c1 == '!')
        {
            if (at (i + 2) != '-' || at (i + 3) != '-')
                return kXmlDepthUnknown;

            i = find (b, i + 4, end, "-->") + 3;
            continue;
        }

        // An element: the parser allows blanks before its name.
        auto j = i + 1;
        while (j < end && isBlank (b[j]))
            ++j;

        const auto nameStart = j;
        while (j < end && isNameChar (b[j]))
            ++j;

        if (j == nameStart)
            return j >= end ? deepest : kXmlDepthUnknown;

        deepest = std::max (deepest, ++depth);

        for (;;)
        {
            while (j < end && isBlank (b[j]))
                ++j;

            if (j >= end)
                return deepest; // the text ends inside the tag: the parser stops here too

            const auto t = b[j];

            if (t == '/' && at (j + 1) == '>')
            {
                depth = std::max (0, depth - 1);
                j += 2;
                break;
            }

            if (t == '>')
            {
                ++j;
                break;
            }

            if (! isNameChar (t))
                return kXmlDepthUnknown;

            while (j < end && isNameChar (b[j]))
                ++j;
            while (j < end && isBlank (b[j]))
                ++j;

            if (at (j) != '=')
                return j >= end ? deepest : kXmlDepthUnknown;

            ++j;
            while (j < end && isBlank (b[j]))
                ++j;

            const auto quote = at (j);
            if (quote != '"' && quote != '\'')
                return j >= end ? deepest : kXmlDepthUnknown;

            for (++j;;)
            {
                if (j >= end)
                    return deepest;

                if (b[j] == quote)
                {
                    ++j;
                    break;
                }

                if (b[j] == '&')
                {
                    const auto len = entityLength (b, j, end);
                    if (len == 0)
                        return kXmlDepthUnknown;

                    j += len;
                    continue;
                }

                ++j;
            }
        }

        i = j;
    }

    return deepest;
}

bool isXmlTextSafe (const char* b, size_t n) noexcept
{
    if (b == nullptr)
        return true;

    size_t begin = 0, end = 0;
    findTextRange (b, n, begin, end);

    for (auto k = begin; k + 1 < end; ++k)
        if (b[k] == '<' && b[k + 1] == '!' && ! (k + 3 < end && b[k + 2] == '-' && b[k + 3] == '-'))
            return false;

    return true;
}

bool isXmlTextSafe (const juce::String& text) noexcept
{
    return isXmlTextSafe (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::unique_ptr<juce::XmlElement> parseXmlTextSafely (const juce::String& text)
{
    // Decoding and encoding again turns over-long sequences into the characters the
    // parser would read from them, so the scans below see the same markup.
    const juce::String wellFormed (text.toUTF32());

    const auto* utf8 = wellFormed.toRawUTF8();
    const auto numBytes = wellFormed.getNumBytesAsUTF8();

    if (! isXmlTextSafe (utf8, numBytes) || getXmlNestingDepth (utf8, numBytes) > kMaxXmlNestingDepth)
        return {};

    return juce::parseXML (wellFormed);
}

std::unique_ptr<juce::XmlElement> parseBinaryXmlSafely (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != kBinaryXmlMagic)
        return {};

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0)
        return {};

    const auto textBytes = (int) std::min ((size_t) length, numBytes - 8);
    return parseXmlTextSafely (juce::String::fromUTF8 (static_cast<const char*> (data) + 8, textBytes));
}
} // namespace t618::bank
