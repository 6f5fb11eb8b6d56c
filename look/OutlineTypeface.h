#pragma once

#include "look/FreeTypeFace.h"

#include <juce_graphics/juce_graphics.h>

namespace t618::gui
{
/** A system font face drawn as outlines, scaled so that its em matches the em of
    the face it stands in for: a fallback glyph then sits at the size of the text
    around it. Unlike the framework's own system faces it never draws the
    missing-glyph box: a character the face lacks has no glyph at all. */
class OutlineTypeface : public juce::CustomTypeface
{
public:
    /** Face `index` of `file`; `primaryHeightInEms` is the ascender-to-descender
        height, in ems, of the face whose text this one completes. */
    OutlineTypeface (const juce::File& file, int index, const juce::String& family, float primaryHeightInEms);

    bool isOpen() const noexcept { return face.isOpen(); }
    bool hasGlyphFor (juce::juce_wchar c) const { return face.hasGlyphFor (c); }

protected:
    bool loadGlyphIfPossible (juce::juce_wchar c) override;

private:
    FreeTypeFace face;
    float emScale;

    JUCE_DECLARE_NON_COPYABLE (OutlineTypeface)
};
} // namespace t618::gui
