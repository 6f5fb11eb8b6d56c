/*
 * Holds one shaped line and replays its glyphs into an arrangement at a given font's size.
 * Positions are stored per unit of font height, so x values and advances take the height and the
 * horizontal scale, while y offsets take the height alone.
 */
#include "look/ShapedText.h"

namespace t618::gui
{
ShapedText::ShapedText (std::vector<Glyph> shaped, float totalWidth, bool rtl)
    : glyphs (std::move (shaped)), width (totalWidth), rightToLeft (rtl)
{
}

void ShapedText::addTo (juce::GlyphArrangement& arrangement, const juce::Font& font,
                        juce::Point<float> baselineStart) const
{
    const auto height = font.getHeight();
    const auto xScale = height * font.getHorizontalScale();
    juce::Font faceFont;
    juce::Typeface* face = nullptr;
    for (const auto& g : glyphs)
    {
        // Neighbouring glyphs often share a face, so the font is rebuilt only where the face
        // changes.
        if (g.typeface.get() != face)
        {
            face = g.typeface.get();
            faceFont = juce::Font (g.typeface).withHeight (height).withHorizontalScale (font.getHorizontalScale());
        }
        arrangement.addGlyph (juce::PositionedGlyph (faceFont, g.code, g.glyph, baselineStart.x + xScale * g.x,
                                                     baselineStart.y + height * g.y, xScale * g.advance,
                                                     juce::CharacterFunctions::isWhitespace (g.code)));
    }
}
} // namespace t618::gui
