#pragma once

// Needs the framework's X window system: include after <gtest/gtest.h> in a file
// built with JUCE_GUI_BASICS_INCLUDE_XHEADERS=1 and without the precompiled header.

#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace t618test
{
/** Hands the framework the X events already read from the connection. A round trip
    of the client library (a query waiting for the server's answer, a sync) reads every
    event that came before the answer into its queue and leaves the descriptor the
    message loop watches quiet: a host's next event would hand them over, however long
    the messages are pumped meanwhile; here the loop's callback for the connection does. */
inline void handOverQueuedXEvents()
{
    auto* x = juce::X11Symbols::getInstance();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    x->xSync (display, False);
    for (int i = 0; i < 100 && x->xPending (display) > 0; ++i)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x->xConnectionNumber (display));
}
} // namespace t618test
