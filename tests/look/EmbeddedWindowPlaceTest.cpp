// Several plug-in windows in one host share the framework's X window system: each is
// embedded in a window of the host's, at a place of its own. A window that takes its
// place on the screen from another's parent puts the pointer's presses on the wrong
// window (the framework asks which window lies at the pointer by those places).

#include <gtest/gtest.h>

#include "tests/common/MessagePump.h"
#include "tests/common/QueuedXEvents.h"
#include "tests/common/X11Atoms.h"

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
        // So that no event of these windows waits in the queue for the next test.
        t618test::handOverQueuedXEvents();
    }
};

/** Runs the message loop until done answers true, at most limitMs milliseconds, handing
    over the window events already read as it goes. */
bool pumpWindowEventsUntil (const std::function<bool()>& done, int limitMs)
{
    return t618test::pumpMessagesUntil (
        [&]
        {
            t618test::handOverQueuedXEvents();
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
