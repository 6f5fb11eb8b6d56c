#pragma once

#include "panel/HitCurves.h"
#include "panel/PanelLayout.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace t618::artwork
{
/** A fader of the panel: its strip frames are as large as the control (the
    Tremor gain's frame sits half a unit lower), and the handle travels along
    one of the hit curves, so the art lies under the clickable band. */
struct FaderControl
{
    struct Mark
    {
        float position;
        juce::String text;
    };

    juce::String litFile, darkFile;
    gui::PanelLayout::DesignRect rect;
    int frameWidth, frameHeight, frames;
    int curve;          // index into the hit curves, or -1 for a straight vertical slot
    float frameOffsetY; // frame top relative to the control's top
    juce::Colour accent;
    juce::String legend;
    std::vector<Mark> marks;

    /** Where the handle sits at a position (0 .. 1), in the control's own coordinates. */
    juce::Point<float> handleAt (float position) const;
    /** The curve parameter of a position: vertical faders rise with the value, the Tremor gain goes left to right. */
    float curveParameter (float position) const;
};

std::vector<FaderControl> faderControls();
} // namespace t618::artwork
