#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace t618::gui
{
/** One line of text shaped and put in visual order: the glyphs as drawn, left to
    right, each of the face that draws it, in units of the font's height (so one
    shaping serves every size). Made by TextShaper; immutable. */
class ShapedText
{
public:
    struct Glyph
    {
        juce::Typeface::Ptr typeface; // numbers its glyphs as the face does
        int glyph = 0;
        int character = 0;         // index in the text of its cluster's first character
        juce::juce_wchar code = 0; // that character
        float x = 0.0f;            // from the line's left end
        float y = 0.0f;            // below the baseline
        float advance = 0.0f;
    };

    ShapedText (std::vector<Glyph> glyphs, float width, bool rightToLeft);

    const std::vector<Glyph>& getGlyphs() const noexcept { return glyphs; }
    /** The sum of the advances, in units of the font's height. */
    float getWidth() const noexcept { return width; }
    /** Whether the paragraph runs right to left (its first strong letter is Hebrew, Arabic...). */
    bool isRightToLeft() const noexcept { return rightToLeft; }

    /** Adds the glyphs to an arrangement at the size and horizontal scale of `font`,
        the left end of the baseline at `baselineStart`. */
    void addTo (juce::GlyphArrangement& arrangement, const juce::Font& font, juce::Point<float> baselineStart) const;

private:
    std::vector<Glyph> glyphs;
    float width = 0.0f;
    bool rightToLeft = false;
};
} // namespace t618::gui
