#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace t618::gui
{
/** The help line's geometry and text rules, in reference units of the 689-unit-high
    window: one set used by the font fitting, the browser's fit test and the drawing. */
namespace HelpLineText
{
inline constexpr float boxX = 32.5f, boxY = 648.0f, boxWidth = 335.0f, boxHeight = 38.0f;
inline constexpr float textX = 35.75f, textWidth = 318.25f;
inline constexpr float largestFontHeight = 38.0f, smallestFontHeight = 1.0f;
inline constexpr float startFontHeight = 15.0f;
inline constexpr int maxLines = 2;

/** The text box (35.75, 648, 318.25, 38) scaled by s. */
juce::Rectangle<float> getHelpLineArea (float s);

/** The text laid out in the colour, wrapped by words, at most maxWidth wide. */
juce::TextLayout layout (const juce::String& text, const juce::Font& font, float maxWidth,
                         juce::Justification justification = juce::Justification::topLeft,
                         juce::Colour colour = juce::Colours::white);

/** Whether every text fits in two lines of the reference box at the font's height. */
bool allFitInTwoLines (const juce::StringArray& texts, const juce::Font& font);

/** The largest height from 1 to 38 at which every text fits, by bisection. */
float fitFontHeight (const juce::StringArray& texts, const juce::Font& font);

/** Whether a text fits the box at scale s with the font at height fontHeight x s. */
bool fits (const juce::String& text, const juce::Font& font, float fontHeight, float s);
} // namespace HelpLineText
} // namespace t618::gui
