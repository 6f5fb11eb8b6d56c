#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace t618::gui
{
/** One face of a font file, opened with FreeType: which characters it has and
    their outlines. Not thread-safe: its owner serialises the calls. */
class FreeTypeFace
{
public:
    /** Face `index` of a font file (a collection holds several). */
    FreeTypeFace (const juce::File& file, int index);
    /** The face of font data that outlives this object (an embedded font). */
    FreeTypeFace (const void* data, size_t size);
    ~FreeTypeFace();

    bool isOpen() const noexcept;

    /** Whether the face has a glyph of its own for the character (not its missing-glyph box). */
    bool hasGlyphFor (juce::juce_wchar c) const;

    /** Ascender to descender, in ems: the height the framework scales a face to 1 by. */
    float heightInEms() const noexcept;

    /** The character's outline and advance, in ems times `scale`, y pointing down;
        false when the face has no outline for it. */
    bool getOutline (juce::juce_wchar c, float scale, juce::Path& outline, float& advance) const;

    /** The face's own number of the character's glyph; 0 (its missing-glyph box) when it has none. */
    int glyphIndexOf (juce::juce_wchar c) const;

    /** A glyph's outline and advance by the face's own glyph number, in ems times
        `scale`, y pointing down; false when it has no outline. */
    bool getGlyphOutline (int glyphIndex, float scale, juce::Path& outline, float& advance) const;

    /** The face's ascender and descender (below the baseline, positive), in ems. */
    float ascentInEms() const noexcept;
    float descentInEms() const noexcept;

private:
    struct Handles;
    std::unique_ptr<Handles> handles;

    JUCE_DECLARE_NON_COPYABLE (FreeTypeFace)
};
} // namespace t618::gui
