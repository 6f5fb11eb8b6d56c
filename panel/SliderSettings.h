#pragma once

#include "panel/LookTypes.h"
#include "panel/PanelSlider.h"

// How each kind of knob on the panel is dragged and where it takes clicks,
// chosen by the type number of its look-and-feel.
namespace t618::gui::SliderSettings
{
/** Whether sliders of a type drag vertically only (the faders); the others drag
    either way. */
bool dragsVertically (int type);

/** The style a slider of the type is given when the panel adds it. */
juce::Slider::SliderStyle styleFor (int type);

/** Sets the drag distance and hit shape of a slider just placed, from its
    current height; the stepped frequency sliders take their own row. */
void applyLayout (PanelSlider& slider, int type, bool stepped);
} // namespace t618::gui::SliderSettings
