#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours and typefaces of the hardware look: a dark anodised panel with
// light printed legends, blue accents for the low bands, teal for the high
// bands and amber for the drive and filter stages.
namespace t618::artwork::Style
{
inline const juce::Colour panelTop { 0xff2a2d31 };
inline const juce::Colour panelBottom { 0xff1b1d20 };
inline const juce::Colour plateFill { 0xff202225 };
inline const juce::Colour plateEdgeLight { 0x1affffff };
inline const juce::Colour plateEdgeDark { 0x99000000 };
inline const juce::Colour legend { 0xffd7dbe0 };
inline const juce::Colour legendDim { 0xff8b929b };
inline const juce::Colour legendShadow { 0xb0000000 };
inline const juce::Colour tick { 0xffaeb4bb };
inline const juce::Colour lowBands { 0xff34c4fd };
inline const juce::Colour highBands { 0xff41f2d6 };
inline const juce::Colour amber { 0xffffa726 };
inline const juce::Colour red { 0xffff5a4d };
inline const juce::Colour offKey { 0xff2b2e32 };

/** The Inter faces the legends are set in, loaded once from the folder given to the generator. */
struct Fonts
{
    static bool load (const juce::File& folder);
    static juce::Font bold (float height);
    static juce::Font semiBold (float height);
    static juce::Font medium (float height);
};
} // namespace t618::artwork::Style
