#pragma once

#include "look/GlyphIndexTypeface.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

namespace t618::gui
{
/** One font face as the text shaper (HarfBuzz) sees it: a run of characters in,
    the face's glyphs with their advances and offsets out, in visual order. Its
    glyphs are drawn by its GlyphIndexTypeface, scaled alike. Thread-safe: the
    shaper's font is read only. */
class ShapingFace
{
public:
    /** Face `index` of a font file; `emScale`: the em's size in the text's units. */
    ShapingFace (const juce::File& file, int index, const juce::String& family, float emScale);
    /** A face of font data that outlives this object (an embedded font). */
    ShapingFace (const void* data, size_t size, const juce::String& family, float emScale);
    ~ShapingFace();

    bool isOpen() const noexcept;

    /** The typeface that draws this face's glyph numbers. */
    juce::Typeface::Ptr getTypeface() const noexcept { return typeface.get(); }

    /** A glyph in the text's units (the em times `emScale`), y pointing down;
        `character` is the index in the text of the cluster's first character. */
    struct Glyph
    {
        int glyph = 0;
        int character = 0;
        float advance = 0.0f;
        float xOffset = 0.0f;
        float yOffset = 0.0f;
    };

    /** What to shape: `length` characters from `start` of `text`, the rest of which
        is their context (an Arabic letter joins across the run's edge). */
    struct Run
    {
        const std::vector<juce::juce_wchar>& text;
        int start = 0;
        int length = 0;
        bool rightToLeft = false;
        juce::uint32 script = 0; // an ISO 15924 tag, as HarfBuzz names scripts
    };

    /** Appends the run's glyphs, left to right as drawn. */
    void shape (const Run& run, std::vector<Glyph>& glyphs) const;

private:
    struct Handles;
    std::unique_ptr<Handles> handles;
    juce::ReferenceCountedObjectPtr<GlyphIndexTypeface> typeface;

    JUCE_DECLARE_NON_COPYABLE (ShapingFace)
};
} // namespace t618::gui
