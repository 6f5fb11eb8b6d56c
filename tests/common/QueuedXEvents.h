#pragma once

// Needs the framework's X window system: include after <gtest/gtest.h> in a file
// built with JUCE_GUI_BASICS_INCLUDE_XHEADERS=1 and without the precompiled header.

#include "tests/common/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace t618test
{
/** Lets the framework handle the X events already in the client library's queue.
    A query that waits for the server's answer (whether a window has the focus, say)
    also reads every event that came before the answer into that queue, and the
    framework reads the queue only when the connection's socket wakes it: such an
    event then waits for the next traffic, however long the messages are pumped.
    An event sent to the window wakes it. Answers whether the queue was emptied
    within limitMs. */
inline bool dispatchQueuedXEvents (juce::ComponentPeer& peer, int limitMs)
{
    auto* symbols = juce::X11Symbols::getInstance();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto window = (::Window) peer.getNativeHandle();
    const auto wake = symbols->xInternAtom (display, "T618_TEST_WAKE", False);
    return pumpMessagesUntil (
        [&]
        {
            if (symbols->xEventsQueued (display, QueuedAlready) == 0)
                return true;
            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = wake;
            event.xclient.format = 32;
            symbols->xSendEvent (display, window, False, NoEventMask, &event);
            symbols->xFlush (display);
            return false;
        },
        limitMs);
}
} // namespace t618test
