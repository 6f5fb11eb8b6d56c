#include "look/OutlineTypeface.h"

namespace t618::gui
{
OutlineTypeface::OutlineTypeface (const juce::File& file, int index, const juce::String& family,
                                  float primaryHeightInEms)
    : face (file, index), emScale (1.0f / juce::jmax (0.1f, primaryHeightInEms))
{
    // The text's metrics are those of the face it completes; this ascent is never asked for.
    constexpr float unusedAscent = 0.8f;
    setCharacteristics (family, "Regular", unusedAscent, L' ');
}

bool OutlineTypeface::loadGlyphIfPossible (juce::juce_wchar c)
{
    juce::Path outline;
    float advance = 0.0f;
    if (! face.getOutline (c, emScale, outline, advance))
        return false;
    addGlyph (c, outline, advance);
    return true;
}
} // namespace t618::gui
