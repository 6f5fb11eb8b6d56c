#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace t618::gui
{
/** The mouse buttons and the Shift, Ctrl and Alt keys as they are now, not as
    the last event to reach one of our windows left them. The framework asks the
    X server for the buttons only; the keys are read from the same query here,
    so a key released while another window had the focus does not stay down. */
juce::ModifierKeys realtimeModifiers();
} // namespace t618::gui
