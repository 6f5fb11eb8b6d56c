#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace t618::bank
{
/** Deepest element nesting the readers accept; deeper text is refused before parsing. */
constexpr int kMaxXmlNestingDepth = 64;

/** Largest preset file the reader loads into memory. */
constexpr juce::int64 kMaxPresetFileBytes = 1024 * 1024;

/** What getXmlNestingDepth answers for markup it does not follow (always above the limit). */
constexpr int kXmlDepthUnknown = 1 << 30;

/** The deepest element nesting of XML text, scanned without parsing.

    The scan follows the framework's parser closely enough never to report less than
    the parser would recurse: "<" plus an optional blank and a tag name opens a level,
    "</" and a "/>" that ends a tag close one, attribute values and comments are
    skipped, and the count never falls below 0. Markup the scan does not follow
    exactly (a "<!" that is not a comment, a processing instruction inside an element
    (the parser never returns from one followed by text), a comment or stray character inside a tag,
    an entity other than the five named ones and numeric references, a non-ASCII tag
    or attribute name) answers kXmlDepthUnknown, so the text is refused.

    Give it well-formed UTF-8: the parser decodes over-long byte sequences, so raw
    bytes may hide markup from a byte scan; parseXmlTextSafely re-encodes the text
    before it scans and parses it. The binary wrapper's 8-byte header is skipped when
    the bytes begin with it. Scanning ends at a zero byte, where the parser's text
    ends too. Fewer than 2 bytes give 0.
*/
int getXmlNestingDepth (const char* bytes, size_t numBytes) noexcept;

/** False when the text holds a "<!" other than a comment opener "<!--": the
    framework's parser would expand a DOCTYPE's internal entities without limit. */
bool isXmlTextSafe (const char* bytes, size_t numBytes) noexcept;
bool isXmlTextSafe (const juce::String& text) noexcept;

/** Parses XML text after the two guards above: refused text gives nothing. The text
    is re-encoded as well-formed UTF-8 first, so the guards see what the parser sees. */
std::unique_ptr<juce::XmlElement> parseXmlTextSafely (const juce::String& text);

/** Unwraps the framework's binary XML form (as juce::AudioProcessor::getXmlFromBinary
    does) and parses the text through parseXmlTextSafely. For preset files and the
    session state alike. */
std::unique_ptr<juce::XmlElement> parseBinaryXmlSafely (const void* data, size_t numBytes);
} // namespace t618::bank
