#pragma once

#include "look/BidiLevels.h"
#include "look/ShapedText.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

namespace t618::gui
{
/** Text in any script, drawn as the framework's text calls draw it: letters joined
    and formed, right-to-left runs in their order. Text the font's primary face draws
    letter by letter, left to right (most names), takes the framework's own path
    unchanged; only the rest is shaped. Shaping needs the process's typeface (the
    default look's); with any other the framework draws as before. */
namespace ScriptText
{
/** The text shaped in the font, or null when it needs no shaping or the font's
    typeface does not shape. */
std::shared_ptr<const ShapedText> shapeIfNeeded (const juce::String& text, const juce::Font& font,
                                                 BidiLevels::Direction direction = BidiLevels::Direction::fromText);

/** The width a shaped line takes in the font. */
float getLineWidth (const ShapedText& line, const juce::Font& font);

/** The width the text takes in the font, shaped where it needs it. */
float getStringWidth (const juce::Font& font, const juce::String& text);

/** Like juce::Graphics::drawText with the context's font: one line in the area, a
    line too wide shortened with "..." when `useEllipsis`, else cut at the area. */
void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
               juce::Justification justification, bool useEllipsis);
void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
               juce::Justification justification, bool useEllipsis);

/** Like juce::Graphics::drawFittedText with the context's font: the text on one line,
    squeezed down to `minimumHorizontalScale` (0: the font's default) when that makes
    it fit, else broken between words into at most `maxLines` lines, the last
    shortened with "..." when more would be needed. Line breaks in the text start new
    lines. */
void drawFittedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                     juce::Justification justification, int maxLines, float minimumHorizontalScale = 0.0f);

/** The text broken between words into shaped lines at most `maxWidth` wide (a word
    longer than that has a line of its own), all in the paragraph's direction. */
std::vector<std::shared_ptr<const ShapedText>> wrap (const juce::String& text, const juce::Font& font, float maxWidth);

/** Lines from `wrap`, one below the other, each placed in the area's width by the
    justification, the block placed vertically by it. */
void drawLines (juce::Graphics& g, const std::vector<std::shared_ptr<const ShapedText>>& lines,
                juce::Rectangle<float> area, juce::Justification justification);
} // namespace ScriptText
} // namespace t618::gui
