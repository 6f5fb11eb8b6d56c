#pragma once

#include <juce_graphics/juce_graphics.h>

namespace t618::gui
{
/** The EQ display's colours, and its one kind of value box. */
namespace palette
{
inline const juce::Colour background (0xff141418), plotFill (0xff0e0e12), accent (0xfff2b134);
inline const juce::Colour dimText (0x73ffffff), boxFill (0xe0202026), boxText (0xffe8e8e8);

/** A value's text, centred on a dark rounded box. */
inline void drawValueBox (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, float corner)
{
    g.setColour (boxFill);
    g.fillRoundedRectangle (box.toFloat(), corner);
    g.setColour (boxText);
    g.drawFittedText (text, box, juce::Justification::centred, 1);
}
} // namespace palette
} // namespace t618::gui
