#pragma once

#include "panel/PanelLayout.h"
#include "tools/artwork/Drawing.h"

#include <vector>

namespace t618::artwork
{
/** One rotary control of the panel as the artwork sees it: the strip that draws
    the knob, where the knob lands on the panel and the scale printed round it. */
struct RotaryControl
{
    struct Mark
    {
        float position;
        juce::String text;
    };

    juce::String legend;
    gui::PanelLayout::DesignRect rect;
    int frameWidth, frameHeight;
    float verticalCentreFactor; // where the look-and-feel centres the frame: k x half the height
    float radius;               // skirt radius in design units
    int ticks;
    std::vector<Mark> marks;

    /** The knob's centre on the panel: the frame is as wide as the control and centred on it. */
    juce::Point<float> centre() const
    {
        return { (float) rect.x + 0.5f * (float) rect.w,
                 (float) rect.y + verticalCentreFactor * 0.5f * (float) rect.h };
    }
};

/** Every rotary control the background engraves a scale for. */
std::vector<RotaryControl> rotaryControls();

// Skirt radii by strip family, in design units of the frame.
inline float bandKnobRadius (int frameWidth)
{
    return 0.29f * (float) frameWidth;
}
inline constexpr float smallKnobRadius = 24.0f; // mix, voicing, output
inline constexpr float shelfKnobRadius = 29.0f;
inline constexpr float trimKnobRadius = 12.5f;
} // namespace t618::artwork
