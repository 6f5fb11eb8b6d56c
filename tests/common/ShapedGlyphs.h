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

/** Names that are wrong drawn letter by letter: Arabic letters that join, a Hebrew
    name whose digits stay left to right inside it, a Devanagari conjunct. */
inline const std::vector<ScriptName>& namesThatNeedShaping()
{
    static const std::vector<ScriptName> names {
        { "Arabic", "\xd8\xa8\xd9\x8a\xd8\xa7\xd9\x86\xd9\x88 \xd8\xaf\xd8\xa7\xd9\x81\xd8\xa6" }, // بيانو دافئ
        { "HebrewWithDigits", "\xd7\xa4\xd7\xa1\xd7\xa0\xd7\xaa\xd7\xa8 12 \xd7\x97\xd7\x9d" },    // פסנתר 12 חם
        { "DevanagariConjunct", "\xe0\xa4\x95\xe0\xa5\x8d\xe0\xa4\xb7\xe0\xa4\xae\xe0\xa4\xbe" },  // क्षमा
    };
    return names;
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
