// Several plug-in windows in one host share the framework's X window system: each is
// embedded in a window of the host's, at a place of its own. A window that takes its
// place on the screen from another's parent puts the pointer's presses on the wrong
// window (the framework asks which window lies at the pointer by those places).

#include <gtest/gtest.h>

#include "tests/common/MessagePump.h"
#include "tests/common/X11Atoms.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <juce_gui_basics/juce_gui_basics.h> // with the X headers (see the tests' build)

#include <functional>

namespace
{
const bool windowManagerAtomsMade = (t618test::ensureWindowManagerAtoms(), true);

/** A host's window, with a plug-in's window embedded in it. */
struct HostWithEmbeddedWindow
{
    juce::Component host, embedded;

    explicit HostWithEmbeddedWindow (juce::Rectangle<int> place)
    {
        host.setBounds (place);
        host.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        host.setVisible (true);
        embedded.setBounds (place.withZeroOrigin());
        embedded.addToDesktop (0, host.getPeer()->getNativeHandle());
        embedded.setVisible (true);
    }
    ~HostWithEmbeddedWindow()
    {
        embedded.removeFromDesktop();
        host.removeFromDesktop();
        handOverQueuedEvents();
    }

    /** Events the client library read from the connection during a round trip wait in
        its queue and leave the descriptor the message loop watches quiet: a host's
        next event would hand them over, here the loop's callback for the connection
        does (so that none waits there for the next test either). */
    static void handOverQueuedEvents()
    {
        auto* x = juce::X11Symbols::getInstance();
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        x->xSync (display, False);
        for (int i = 0; i < 100 && x->xPending (display) > 0; ++i)
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x->xConnectionNumber (display));
    }
};

/** Runs the message loop until done answers true, at most limitMs milliseconds, handing
    over the window events already read as it goes. */
bool pumpWindowEventsUntil (const std::function<bool()>& done, int limitMs)
{
    return t618test::pumpMessagesUntil (
        [&]
        {
            HostWithEmbeddedWindow::handOverQueuedEvents();
            return done();
        },
        limitMs);
}

TEST (EmbeddedWindowPlace, EachEmbeddedWindowIsWhereItsHostsWindowIs)
{
    ASSERT_TRUE (windowManagerAtomsMade);
    HostWithEmbeddedWindow first ({ 40, 60, 200, 150 });
    HostWithEmbeddedWindow second ({ 400, 300, 200, 150 });
    // Each embedded window takes its parent's place when the server reports its own
    // bounds; unpatched, both take the place of the one reported last.
    pumpWindowEventsUntil (
        [&]
        {
            return first.embedded.getScreenPosition() == first.host.getScreenPosition()
                   && second.embedded.getScreenPosition() == second.host.getScreenPosition();
        },
        2000);

    EXPECT_EQ (first.embedded.getScreenPosition(), first.host.getScreenPosition());
    EXPECT_EQ (second.embedded.getScreenPosition(), second.host.getScreenPosition());

    // A press inside the first window is the first window's: the second, above it among
    // the desktop's windows, does not cover it (the pointer's press goes to the window
    // answering true here, the second window's control at the same spot otherwise).
    EXPECT_TRUE (first.embedded.getPeer()->contains ({ 10, 10 }, true));
}
} // namespace
