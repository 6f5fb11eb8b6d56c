#pragma once

#include "look/FreeTypeFace.h"

#include <juce_graphics/juce_graphics.h>

#include <unordered_map>

namespace t618::gui
{
/** A font face whose glyph numbers are the face's own glyph indices, as a text
    shaper gives them (a joined Arabic letter, a Devanagari conjunct, a Thai mark
    have no character of their own). Outlines come from FreeType, scaled so that
    the face's em matches the em of the face it stands beside, and are kept once
    read. Each instance has a name of its own: the renderer's glyph cache tells
    fonts apart by name, and these glyph numbers mean nothing in another face. */
class GlyphIndexTypeface : public juce::Typeface
{
public:
    /** Face `index` of a font file. */
    GlyphIndexTypeface (const juce::File& file, int index, const juce::String& family, float emScale);
    /** A face of font data that outlives this typeface (an embedded font). */
    GlyphIndexTypeface (const void* data, size_t size, const juce::String& family, float emScale);

    bool isOpen() const noexcept { return face.isOpen(); }
    /** The font file; none for embedded data. */
    const juce::File& getFile() const noexcept { return file; }
    int getFaceIndex() const noexcept { return faceIndex; }

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    /** Unshaped: each character's own glyph, the missing-glyph box (glyph 0) where it has none. */
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    /** Unhinted, as the framework draws its own outline typefaces. */
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                           float fontHeight) override;

private:
    static juce::String uniqueName (const juce::String& family);
    /** The outline and advance of a glyph, read once; null when the face has no such glyph. */
    const juce::Path* outlineOf (int glyph, float& advance);

    struct Outline
    {
        bool exists = false;
        juce::Path path;
        float advance = 0.0f;
    };

    FreeTypeFace face;
    juce::File file;
    int faceIndex = 0;
    float emScale;
    juce::CriticalSection lock;
    std::unordered_map<int, Outline> outlines;

    JUCE_DECLARE_NON_COPYABLE (GlyphIndexTypeface)
};
} // namespace t618::gui
