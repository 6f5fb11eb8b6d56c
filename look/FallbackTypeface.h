#pragma once

#include "look/FallbackFaces.h"
#include "look/FreeTypeFace.h"
#include "look/TextShaper.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace t618::gui
{
/** A typeface that draws with its primary face every character that face has,
    and every other character with a system face that has it (Japanese, Chinese,
    Arabic, Hebrew, emoji...), instead of the primary's missing-glyph box. Metrics
    (ascent, descent, points) are the primary's. The framework's glyph numbers of
    the primary face pass through unchanged; a fallback glyph carries its face's
    number in the high bits. */
class FallbackTypeface : public juce::Typeface
{
public:
    /** `data`/`size`: the primary face's font file, which must outlive this typeface
        (an embedded font); `fallbacks` may be shared by several typefaces. */
    FallbackTypeface (juce::Typeface::Ptr primary, const void* data, size_t size,
                      std::shared_ptr<FallbackFaces> fallbacks);

    /** The face that draws a glyph number of this typeface. */
    juce::Typeface::Ptr getFaceOfGlyph (int glyphNumber) const;

    juce::Typeface::Ptr getPrimary() const { return primary; }

    /** Whether the primary face draws the character (spaces and ASCII always). */
    bool primaryHas (juce::juce_wchar c);

    /** The shaper of text in this typeface, made on first use. */
    TextShaper& getShaper();
    const std::shared_ptr<FallbackFaces>& getFallbacks() const noexcept { return fallbacks; }

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                           float fontHeight) override;
    bool isHinted() const override;

private:
    static constexpr int faceShift = 21; // every code point fits below it
    static constexpr int innerMask = (1 << faceShift) - 1;

    int faceFor (juce::juce_wchar c);
    bool primaryHasAll (const juce::String& text);
    std::pair<juce::Typeface::Ptr, int> decode (int glyphNumber) const;

    juce::Typeface::Ptr primary;
    FreeTypeFace primaryCoverage;
    juce::CriticalSection coverageLock;
    std::shared_ptr<FallbackFaces> fallbacks;
    int emptyGlyph = ' ';
    const void* primaryData;
    size_t primarySize;
    float primaryEmScale = 1.0f;
    std::unique_ptr<TextShaper> shaper;
    juce::CriticalSection shaperLock;

    JUCE_DECLARE_NON_COPYABLE (FallbackTypeface)
};
} // namespace t618::gui
