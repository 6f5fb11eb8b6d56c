#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace t618::gui
{
/** The pointer as the X server has it now. */
struct PointerNow
{
    /** The mouse buttons and the Shift, Ctrl and Alt keys, not as the last event
        to reach one of our windows left them: a key released while another
        window had the focus is up here. */
    juce::ModifierKeys modifiers;
    /** Where the pointer is, in the framework's screen coordinates; none without a server. */
    std::optional<juce::Point<float>> screenPosition;
};

/** Asks the X server, through a connection of our own: one synchronous round
    trip, so callers ask only when the answer can matter and otherwise read the
    framework's own state (juce::ModifierKeys::currentModifiers), which costs
    nothing. Without a server, the framework's state. Message thread. */
PointerNow queryPointer();

/** The buttons and keys as they are now: queryPointer's modifiers. */
juce::ModifierKeys realtimeModifiers();

/** How many round trips queryPointer has made in this process: a hook for tests
    and measurements. */
int pointerRoundTrips();
} // namespace t618::gui
