/*
 * Makes the primary face and the fallback faces look like one typeface to the framework. faceFor
 * picks a face for each character, getGlyphPositions lays out the runs and packs the face number
 * into each glyph number, and decode unpacks it when an outline or edge table is wanted. Text the
 * primary face can draw alone skips all this and goes straight to it. Coverage and shaper creation
 * have a lock each.
 */
#include "look/FallbackTypeface.h"

#include "look/TypefaceRuns.h"

namespace t618::gui
{
// The base class is initialised first, so it reads the name and style before primaryFace is moved
// from. primaryEmScale needs primaryCoverage to be initialised before it. The font data is used
// again when getShaper first runs, so it must still be valid then.
FallbackTypeface::FallbackTypeface (juce::Typeface::Ptr primaryFace, const void* data, size_t size,
                                    std::shared_ptr<FallbackFaces> fallbackFaces)
    : juce::Typeface (primaryFace != nullptr ? primaryFace->getName() : juce::String(),
                      primaryFace != nullptr ? primaryFace->getStyle() : juce::String()),
      primary (std::move (primaryFace)),
      primaryCoverage (data, size),
      fallbacks (std::move (fallbackFaces)),
      primaryData (data),
      primarySize (size),
      primaryEmScale (1.0f / juce::jmax (0.1f, primaryCoverage.heightInEms()))
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    if (primary != nullptr)
        primary->getGlyphPositions (" ", glyphs, offsets);
    // The primary face's space glyph later stands in for characters that draw nothing.
    if (glyphs.size() == 1)
        emptyGlyph = glyphs.getFirst();
}

bool FallbackTypeface::primaryHas (juce::juce_wchar c)
{
    // ASCII (Inter has all of it), spaces and controls stay with the primary face,
    // which lays them out; most text never reaches the lookup below.
    constexpr juce::juce_wchar firstNonAscii = 0x80;
    if (c < firstNonAscii || juce::CharacterFunctions::isWhitespace (c))
        return true;
    const juce::ScopedLock hold (coverageLock);
    // When the coverage could not be read, the primary face counts as having everything, so no
    // fallback is looked up.
    return ! primaryCoverage.isOpen() || primaryCoverage.hasGlyphFor (c);
}

int FallbackTypeface::faceFor (juce::juce_wchar c)
{
    if (primaryHas (c))
        return 0;
    // none is 0, the same number as the primary face, so a character that no face has is left to
    // the primary face.
    return fallbacks != nullptr ? fallbacks->faceFor (c) : FallbackFaces::none;
}

TextShaper& FallbackTypeface::getShaper()
{
    const juce::ScopedLock hold (shaperLock);
    // The shaper's callback holds this object's address, so the shaper must not outlive it. The
    // lock covers only the creation, not what callers do with the reference.
    if (shaper == nullptr)
        shaper = std::make_unique<TextShaper> (primaryData, primarySize, getName(), primaryEmScale, fallbacks,
                                               [this] (juce::juce_wchar c) { return primaryHas (c); });
    return *shaper;
}

bool FallbackTypeface::primaryHasAll (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // Characters that draw nothing also rule out the short path, since the primary face might
        // show a glyph for them. Empty text passes.
        if (TypefaceRuns::drawsNothing (c) || faceFor (c) != 0)
            return false;
    }
    return true;
}

std::pair<juce::Typeface::Ptr, int> FallbackTypeface::decode (int glyphNumber) const
{
    if (glyphNumber < 0)
        return { nullptr, 0 };
    // The high bits hold the face number and the low bits the face's own glyph number: (2 <<
    // faceShift) | 5 comes back as fallback face 2, glyph 5. The face may be null, which callers
    // must check.
    const auto face = glyphNumber >> faceShift;
    if (face == 0)
        return { primary, glyphNumber };
    return { fallbacks != nullptr ? fallbacks->getFace (face) : nullptr, glyphNumber & innerMask };
}

juce::Typeface::Ptr FallbackTypeface::getFaceOfGlyph (int glyphNumber) const
{
    return decode (glyphNumber).first;
}

float FallbackTypeface::getAscent() const
{
    // Without a primary face, 0.8 and 0.2 still add up to a full height of 1.
    return primary != nullptr ? primary->getAscent() : 0.8f;
}

float FallbackTypeface::getDescent() const
{
    return primary != nullptr ? primary->getDescent() : 0.2f;
}

float FallbackTypeface::getHeightToPointsFactor() const
{
    return primary != nullptr ? primary->getHeightToPointsFactor() : 1.0f;
}

bool FallbackTypeface::isHinted() const
{
    return primary != nullptr && primary->isHinted();
}

float FallbackTypeface::getStringWidth (const juce::String& text)
{
    if (primary == nullptr)
        return 0.0f;
    if (primaryHasAll (text))
        return primary->getStringWidth (text);
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    getGlyphPositions (text, glyphs, offsets);
    // There is one offset more than there are glyphs, and the last is the right edge of the text,
    // hence its width.
    return offsets.isEmpty() ? 0.0f : offsets.getLast();
}

void FallbackTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs,
                                          juce::Array<float>& xOffsets)
{
    if (primary == nullptr)
        return;
    if (primaryHasAll (text))
    {
        primary->getGlyphPositions (text, glyphs, xOffsets);
        return;
    }

    // One glyph per character, as the framework's layout expects.
    float x = 0.0f;
    xOffsets.add (x);
    const auto runs = TypefaceRuns::split (text, [this] (juce::juce_wchar c) { return faceFor (c); });
    for (const auto& run : runs)
    {
        if (run.face == TypefaceRuns::invisible)
        {
            for (int i = 0; i < run.length; ++i)
            {
                // The offset repeats without moving x, so the character has a glyph but no width.
                glyphs.add (emptyGlyph);
                xOffsets.add (x);
            }
            continue;
        }

        // fallbacks is not null here: faceFor gives a number above 0 only when it came from there.
        auto face = run.face == 0 ? primary : fallbacks->getFace (run.face);
        juce::Array<int> runGlyphs;
        juce::Array<float> runOffsets;
        face->getGlyphPositions (text.substring (run.start, run.start + run.length), runGlyphs, runOffsets);
        for (int i = 0; i < run.length; ++i)
        {
            const auto inner = runGlyphs[i];
            glyphs.add (run.face == 0 ? inner : (run.face << faceShift) | (inner & innerMask));
            // A run's offsets start at 0, so they are shifted by x. With x at 10 and run offsets
            // 0, 4, 9, the edges added are 14 and 19, and the next run starts at 19.
            xOffsets.add (x + runOffsets[i + 1]);
        }
        x += runOffsets.isEmpty() ? 0.0f : runOffsets.getLast();
    }
}

bool FallbackTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    // The face knows only its own glyph numbers, so it must be given the unpacked one.
    const auto [face, inner] = decode (glyphNumber);
    return face != nullptr && face->getOutlineForGlyph (inner, path);
}

juce::EdgeTable* FallbackTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                                         float fontHeight)
{
    const auto [face, inner] = decode (glyphNumber);
    return face != nullptr ? face->getEdgeTableForGlyph (inner, transform, fontHeight) : nullptr;
}
} // namespace t618::gui
