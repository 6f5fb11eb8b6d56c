#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Changes the panel makes for the user (a step chosen, a shape zone clicked, a
// gain link followed) reach the host like a drag does: inside one gesture, which
// a slider's parameter attachment opens and closes with the slider's drag
// notifications. Hosts with touch automation record them as touches.
namespace t618::gui::UserChange
{
/** Whether the value differs from the slider's. */
bool wouldChange (const juce::Slider& slider, double value);

/** Sets the value at once (the listeners hear it before this returns), inside a
    drag notification of its own unless the caller holds one open already.
    Nothing happens when the value would not change. */
void setValue (juce::Slider& slider, double value, bool gestureOpen = false);
} // namespace t618::gui::UserChange
