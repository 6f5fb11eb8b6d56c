#pragma once

// Whether a painting drew a text shaped: the shaper's glyphs for it, in its visual
// order, among the glyphs drawn by face glyph numbers.

#include "common/DrawnGlyphs.h"
#include "look/GlyphIndexTypeface.h"
#include "look/ScriptText.h"

#include <algorithm>

namespace t618test
{
/** The glyphs of the text shaped in the default font, left to right, spaces left
    out (they draw nothing). */
inline std::vector<int> shapedGlyphsOf (const juce::String& text)
{
    std::vector<int> ids;
    if (const auto shaped = t618::gui::ScriptText::shapeIfNeeded (text, juce::Font (14.0f)))
        for (const auto& g : shaped->getGlyphs())
            if (! juce::CharacterFunctions::isWhitespace (g.code))
                ids.push_back (g.glyph);
    return ids;
}

/** How many times the shaped glyphs appear, one after another, in what was drawn. */
inline int timesDrawnShaped (const std::vector<DrawnGlyph>& drawn, const juce::String& text)
{
    std::vector<int> ids;
    for (const auto& d : drawn)
        if (dynamic_cast<t618::gui::GlyphIndexTypeface*> (d.typeface.get()) != nullptr)
            ids.push_back (d.glyph);
    const auto wanted = shapedGlyphsOf (text);
    if (wanted.empty())
        return 0;
    int times = 0;
    for (auto at = ids.begin(); (at = std::search (at, ids.end(), wanted.begin(), wanted.end())) != ids.end(); ++at)
        ++times;
    return times;
}
} // namespace t618test
