#pragma once

#include "panel/HitCurves.h"
#include "panel/PanelLayout.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace t618::artwork
{
/** A fader of the panel: the look-and-feel draws its frame as wide as the
    control and centred on k x half the control's height, and the handle
    travels along one of the hit curves, so the art lies under the clickable
    band whatever the control's height. */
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
    int curve;                  // index into the hit curves, or -1 for a straight vertical slot
    float verticalCentreFactor; // k of the look-and-feel
    juce::Colour accent;
    juce::String legend;
    std::vector<Mark> marks;

    /** Where the handle sits at a position (0 .. 1), in the control's own coordinates. */
    juce::Point<float> handleAt (float position) const;
    /** How much the frame is scaled to the control's width. */
    float scale() const { return (float) rect.w / (float) frameWidth; }
    /** A point of the control in the frame's pixels. */
    juce::Point<float> inFrame (juce::Point<float> p) const
    {
        const float s = scale();
        const float frameTop = verticalCentreFactor * 0.5f * (float) rect.h - 0.5f * (float) frameHeight * s;
        return { p.x / s, (p.y - frameTop) / s };
    }
    /** The curve parameter of a position: vertical faders rise with the value, the Tremor gain goes left to right. */
    float curveParameter (float position) const;
};

std::vector<FaderControl> faderControls();
} // namespace t618::artwork
