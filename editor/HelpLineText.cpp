/*
 * Measures help texts against the two-line box and finds one font height that suits a whole list
 * of them. The height search bisects over a test that lays out each text at reference size, while
 * the single-text test works at a window's scale and measures text that needs shaping by a
 * separate route. Nothing is kept between calls.
 */
#include "editor/HelpLineText.h"

#include "look/ScriptText.h"

#include <algorithm>

namespace t618::gui::HelpLineText
{
namespace
{
constexpr float fitTolerance = 0.01f;
// A cap only: the starting span of 37 halves below the precision of 0.05 after ten rounds (37 /
// 1024 is about 0.036).
constexpr int bisectRounds = 24;
constexpr float bisectPrecision = 0.05f;

bool fitsTwoLines (const juce::String& text, const juce::Font& font)
{
    const auto l = layout (text, font, textWidth);
    // The line count is tested as well as the height, because small fonts could stack three or
    // more lines within 38 units.
    return l.getNumLines() <= maxLines && l.getHeight() <= boxHeight + fitTolerance
           && l.getWidth() <= textWidth + fitTolerance;
}
} // namespace

juce::Rectangle<float> getHelpLineArea (float s)
{
    return { textX * s, boxY * s, textWidth * s, boxHeight * s };
}

juce::TextLayout layout (const juce::String& text, const juce::Font& font, float maxWidth,
                         juce::Justification justification, juce::Colour colour)
{
    juce::AttributedString attributed;
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.setJustification (justification);
    attributed.append (text, font, colour);
    juce::TextLayout result;
    result.createLayout (attributed, maxWidth);
    return result;
}

bool allFitInTwoLines (const juce::StringArray& texts, const juce::Font& font)
{
    for (const auto& text : texts)
        if (! fitsTwoLines (text, font))
            return false;
    return true;
}

float fitFontHeight (const juce::StringArray& texts, const juce::Font& font)
{
    // The longest texts fail first, so a height that does not fit is known early.
    auto sorted = texts;
    std::stable_sort (sorted.begin(), sorted.end(),
                      [] (const juce::String& a, const juce::String& b) { return a.length() > b.length(); });

    // Tried on its own because the bisection returns its lower bound, which stays below the
    // largest height. An empty list passes here too.
    if (allFitInTwoLines (sorted, font.withHeight (largestFontHeight)))
        return largestFontHeight;

    float lo = smallestFontHeight, hi = largestFontHeight;
    for (int round = 0; round < bisectRounds && hi - lo > bisectPrecision; ++round)
    {
        const float mid = (lo + hi) * 0.5f;
        if (allFitInTwoLines (sorted, font.withHeight (mid)))
            lo = mid;
        else
            hi = mid;
    }
    // The last height that passed, or the smallest height, untested, if none did.
    return lo;
}

bool fits (const juce::String& text, const juce::Font& font, float fontHeight, float s)
{
    const auto scaled = font.withHeight (fontHeight * s);
    if (ScriptText::shapeIfNeeded (text, scaled) != nullptr)
    {
        // Measured as the line draws it: shaped, wrapped by words.
        const auto lines = ScriptText::wrap (text, scaled, textWidth * s);
        return (float) lines.size() * scaled.getHeight() <= boxHeight * s + fitTolerance
               && std::all_of (lines.begin(), lines.end(),
                               [&] (const auto& line)
                               { return ScriptText::getLineWidth (*line, scaled) <= textWidth * s + fitTolerance; });
    }
    const auto l = layout (text, scaled, textWidth * s);
    return l.getHeight() <= boxHeight * s + fitTolerance && l.getWidth() <= textWidth * s + fitTolerance;
}
} // namespace t618::gui::HelpLineText
