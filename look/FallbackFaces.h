#pragma once

#include "look/OutlineTypeface.h"
#include "look/ShapingFace.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace t618::gui
{
/** The system faces that draw what the primary face lacks, found with fontconfig:
    for a character, the best sans-serif outline face that has it. Answers are
    remembered per character, and the faces found for a range of characters are
    tried first for its other characters, so fontconfig is asked once per script,
    not once per character. GUI threads only (painting and layout): a lookup may
    read the font configuration from disk. */
class FallbackFaces
{
public:
    /** `primaryHeightInEms`: the primary face's ascender-to-descender height in ems,
        to which every fallback face is scaled. */
    explicit FallbackFaces (float primaryHeightInEms);
    ~FallbackFaces();

    static constexpr int none = 0;

    /** The number (1, 2, ...) of a face that has the character, or `none`. */
    int faceFor (juce::juce_wchar c);

    /** The face of a number `faceFor` gave; null for any other number. */
    juce::Typeface::Ptr getFace (int number) const;

    /** Whether the face of a number `faceFor` gave has a glyph of its own for the character. */
    bool faceHas (int number, juce::juce_wchar c) const;

    /** The face of a number `faceFor` gave as the text shaper reads it, made on first
        use; null for any other number. */
    const ShapingFace* getShapingFace (int number);

    /** How many times fontconfig was asked: a character is looked up at most once. */
    int getQueryCount() const;

private:
    struct Found
    {
        juce::File file;
        int index = 0;
        juce::ReferenceCountedObjectPtr<OutlineTypeface> face;
        std::unique_ptr<ShapingFace> shaping;
    };

    /** The range of characters whose faces are tried first: the wide areas of one
        script (the CJK ideographs, Hangul, emoji) are one range each, elsewhere a
        block of 256. */
    static juce::juce_wchar rangeOf (juce::juce_wchar c) noexcept;
    int findWithFontconfig (juce::juce_wchar c);
    int addFace (const juce::File& file, int index, const juce::String& family, juce::juce_wchar c);

    const float primaryHeightInEms;
    mutable juce::CriticalSection lock;
    std::vector<Found> faces;                          // face number n is faces[n - 1]
    std::unordered_map<juce::juce_wchar, int> answers; // none included, so no character is asked twice
    std::map<juce::juce_wchar, std::vector<int>> facesOfRange;
    int queries = 0;

    JUCE_DECLARE_NON_COPYABLE (FallbackFaces)
};
} // namespace t618::gui
