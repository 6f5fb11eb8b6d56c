// The desktop launcher starts the opener with nothing of the host but the standard
// streams.

#include "look/DesktopLauncher.h"
#include "common/FakeDesktopOpener.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
TEST (DesktopLauncher, TheOpenedProgramInheritsOnlyTheStandardStreams)
{
    // A descriptor of the host's own, open across exec as most are (the framework's
    // message-queue sockets are too).
    int hostPipe[2] = { -1, -1 };
    ASSERT_EQ (::pipe (hostPipe), 0);

    const t618test::FakeDesktopOpener opener;
    ASSERT_TRUE (t618::gui::openWithDesktop ("https://example.com/guide"));
    EXPECT_EQ (opener.waitForOpened(), "https://example.com/guide");
    EXPECT_EQ (opener.openDescriptors(), (std::set<int> { 0, 1, 2 }));

    ::close (hostPipe[0]);
    ::close (hostPipe[1]);
}
} // namespace
