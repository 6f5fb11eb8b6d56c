#pragma once

#include "panel/PanelLayout.h"
#include "tools/artwork/Drawing.h"

#include <vector>

namespace t618::artwork
{
/** A knob's filmstrip frame: its size and where the knob sits in it, in frame
    pixels. The look-and-feel draws the frame as wide as the control, so the
    knob lands where the control's click circle is. */
struct KnobFrame
{
    int width, height;
    juce::Point<float> knob; // the knob's centre
    float radius;            // skirt radius; the knob with its value ring reaches 1.16 x this
};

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
    KnobFrame frame;
    float verticalCentreFactor; // where the look-and-feel centres the frame: k x half the height
    int ticks;
    std::vector<Mark> marks;

    /** How much the frame is scaled to the control's width. */
    float scale() const { return (float) rect.w / (float) frame.width; }

    /** The knob's centre on the panel. */
    juce::Point<float> centre() const
    {
        const float s = scale();
        const float frameTop = verticalCentreFactor * 0.5f * (float) rect.h - 0.5f * (float) frame.height * s;
        return { (float) rect.x + frame.knob.x * s, (float) rect.y + frameTop + frame.knob.y * s };
    }

    /** The knob's skirt radius on the panel. */
    float radius() const { return frame.radius * scale(); }
};

/** Every rotary control the background engraves a scale for. */
std::vector<RotaryControl> rotaryControls();

// The frames by strip family. Each knob sits inside the click circle (and label
// box) the panel gives its control, wholly: a press anywhere on it turns it.
inline KnobFrame bandKnobFrame (int width, int height)
{
    return { width, height, { 0.5f * (float) width, 0.5f * (float) height }, 0.29f * (float) width };
}
inline const KnobFrame driveKnobFrame { 100, 74, { 47.0f, 41.0f }, 24.0f }; // mix, voicing, output
inline KnobFrame shelfKnobFrame (int width)
{
    return { width, 105, { 0.5f * (float) width - 2.5f, 56.0f }, 29.0f };
}
// A small screwdriver trim at the frame's lower left, where its click circle is.
inline const KnobFrame trimKnobFrame { 70, 34, { 17.5f, 24.2f }, 8.0f };
} // namespace t618::artwork
