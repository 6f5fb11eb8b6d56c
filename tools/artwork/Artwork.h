#pragma once

#include <juce_graphics/juce_graphics.h>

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
} // namespace t618::artwork
