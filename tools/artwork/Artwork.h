#pragma once

#include "tools/artwork/Drawing.h"

#include <juce_graphics/juce_graphics.h>

#include <ostream>

#include <functional>
#include <vector>

namespace t618::artwork
{
/** One image file the generator writes: its name and the function that draws it. */
struct ArtworkFile
{
    juce::String fileName;
    std::function<juce::Image()> draw;
};

using ArtworkList = std::vector<ArtworkFile>;

void addKnobStrips (ArtworkList& list);
void addFaderStrips (ArtworkList& list);
void addButtonStrips (ArtworkList& list);
void addPanelImages (ArtworkList& list);
void addLogo (ArtworkList& list);

inline const juce::String backgroundFile { "_T618_background.png" };

/** Every text at least this high, in design units: 8 pixels at the panel's default size. */
inline constexpr float minTextHeight = 16.0f;
/** And this far from every other text: a pixel at the default size, so none reads as run into another. */
inline constexpr float minTextGap = 2.0f;

/** Checks the drawn texts against the rules and reports each fault on out; true when there is none. */
bool checkTexts (const std::vector<DrawnText>& texts, std::ostream& out);
} // namespace t618::artwork
