/*
 * Serves a FreeType face to the framework as a typeface whose glyph numbers are FreeType's own
 * indices. Text is mapped one character at a time, and each glyph's outline and advance go into a
 * cache that both measuring and drawing read. One lock covers the cache and the face's lookups,
 * since neither may be used by two threads at once.
 */
#include "look/GlyphIndexTypeface.h"

#include <atomic>

namespace t618::gui
{
GlyphIndexTypeface::GlyphIndexTypeface (const juce::File& fontFile, int index, const juce::String& family, float scale)
    : juce::Typeface (uniqueName (family), "Regular"),
      face (fontFile, index),
      file (fontFile),
      faceIndex (index),
      emScale (scale)
{
}

GlyphIndexTypeface::GlyphIndexTypeface (const void* data, size_t size, const juce::String& family, float scale)
    : juce::Typeface (uniqueName (family), "Regular"), face (data, size), emScale (scale)
{
}

juce::String GlyphIndexTypeface::uniqueName (const juce::String& family)
{
    // The atomic counter keeps names distinct even when two threads create typefaces of the same
    // family together.
    static std::atomic<int> made { 0 };
    return family + " (glyph indices " + juce::String (++made) + ")";
}

float GlyphIndexTypeface::getAscent() const
{
    return emScale * face.ascentInEms();
}

float GlyphIndexTypeface::getDescent() const
{
    return emScale * face.descentInEms();
}

float GlyphIndexTypeface::getHeightToPointsFactor() const
{
    return getAscent();
}

// Callers hold the lock. The returned pointer stays valid as the cache grows, because an
// unordered_map does not move its elements.
const juce::Path* GlyphIndexTypeface::outlineOf (int glyph, float& advance)
{
    // A failed read is cached too, with an advance of 0, so a glyph without an outline is not
    // loaded again on each draw.
    auto [entry, isNew] = outlines.try_emplace (glyph);
    auto& outline = entry->second;
    if (isNew)
        outline.exists = face.getGlyphOutline (glyph, emScale, outline.path, outline.advance);
    advance = outline.advance;
    return outline.exists ? &outline.path : nullptr;
}

float GlyphIndexTypeface::getStringWidth (const juce::String& text)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    getGlyphPositions (text, glyphs, offsets);
    return offsets.isEmpty() ? 0.0f : offsets.getLast();
}

void GlyphIndexTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs,
                                            juce::Array<float>& xOffsets)
{
    const juce::ScopedLock hold (lock);
    float x = 0.0f;
    // There is one more offset than glyphs: advances of 0.5 and 0.6 give 0, 0.5 and 1.1, and
    // getStringWidth takes the last as the width.
    xOffsets.add (x);
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto glyph = face.glyphIndexOf (p.getAndAdvance());
        float advance = 0.0f;
        outlineOf (glyph, advance);
        x += advance;
        glyphs.add (glyph);
        xOffsets.add (x);
    }
}

bool GlyphIndexTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    const juce::ScopedLock hold (lock);
    float advance = 0.0f;
    const auto* outline = outlineOf (glyphNumber, advance);
    if (outline == nullptr)
        return false;
    path = *outline;
    return true;
}

juce::EdgeTable* GlyphIndexTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                                           float)
{
    // The outline is copied under the lock, so the slower rasterising below runs without it.
    juce::Path path;
    if (! getOutlineForGlyph (glyphNumber, path) || path.isEmpty())
        return nullptr;
    return new juce::EdgeTable (path.getBoundsTransformed (transform).getSmallestIntegerContainer().expanded (1, 0),
                                path, transform);
}
} // namespace t618::gui
