// The X error trap around the window's teardown: a request the framework's windows
// make while it lives may fail (the host may have destroyed the window first), and
// the server answers it later, when some connection is next read. Such an answer
// must not reach the process's error handler, which in many hosts ends the host;
// once the trap is gone, errors reach that handler again. The framework keeps a trap
// of its own from a repaint's copy to the server's report of it, which may end inside
// ours: the errors of other connections (a host's) must still reach the process's
// handler afterwards, and a handler that passed them on to itself would never return.

// Before the X headers, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include "common/FreshProcessPart.h"
#include "common/NeedsDisplay.h"
#include "editor/X11ErrorTrap.h"
#include "tests/common/X11Atoms.h"

#include <juce_gui_basics/juce_gui_basics.h> // with the X headers (see the tests' build)

#include <X11/Xproto.h>

#include <memory>
#include <unistd.h>
#include <vector>

namespace
{
/** Every X error of the process while it lives, in place of the process's handler. */
class RecordedXErrors
{
public:
    RecordedXErrors() { previous = juce::X11Symbols::getInstance()->xSetErrorHandler (record); }
    ~RecordedXErrors()
    {
        juce::X11Symbols::getInstance()->xSetErrorHandler (previous);
        requests().clear();
    }

    /** The request codes of the failed requests, in the order reported. */
    static std::vector<int>& requests()
    {
        static std::vector<int> codes;
        return codes;
    }

private:
    static int record (::Display*, XErrorEvent* e)
    {
        requests().push_back ((int) e->request_code);
        return 0;
    }

    XErrorHandler previous = nullptr;
};

class XErrorTrap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        T618_SKIP_WITHOUT_DISPLAY();
        t618test::ensureWindowManagerAtoms();
        display = juce::XWindowSystem::getInstance()->getDisplay();
        ASSERT_NE (display, nullptr);

        // A window of the framework's connection that is gone, as a host's destroyed window is.
        auto* x = juce::X11Symbols::getInstance();
        XSetWindowAttributes attributes {};
        gone = x->xCreateWindow (display, x->xDefaultRootWindow (display), 0, 0, 1, 1, 0, CopyFromParent, InputOutput,
                                 nullptr, 0, &attributes);
        x->xDestroyWindow (display, gone);
        x->xSync (display, False);
    }

    /** A request about the gone window on the framework's connection, left unanswered. */
    void unmapTheGoneWindow() const { juce::X11Symbols::getInstance()->xUnmapWindow (display, gone); }

    /** The failed requests the server still has to report on the framework's connection. */
    std::vector<int> errorsStillToCome() const
    {
        const RecordedXErrors recorded;
        juce::X11Symbols::getInstance()->xSync (display, False);
        return RecordedXErrors::requests();
    }

    /** A window of the framework that has copied a repaint to the server: the
        framework's trap lives until the server reports the copy done. */
    static std::unique_ptr<juce::Component> paintedWindow()
    {
        auto window = std::make_unique<juce::Component>();
        window->setBounds (0, 0, 64, 64);
        window->addToDesktop (0);
        window->setVisible (true);
        window->repaint();
        if (auto* peer = window->getPeer())
            peer->performAnyPendingRepaintsNow();
        return window;
    }

    ::Display* display = nullptr;
    ::Window gone = 0;
};

TEST_F (XErrorTrap, AFrameworkRequestMadeInsideIsAnsweredBeforeTheTrapGoes)
{
    {
        const t618::gui::X11ErrorTrap trap (t618::gui::X11ErrorTrap::Covers::frameworkRequests);
        unmapTheGoneWindow();
    }
    const auto reported = errorsStillToCome();
    EXPECT_TRUE (reported.empty()) << reported.size() << " failed request(s) reached the process's handler, the first "
                                   << (reported.empty() ? 0 : reported.front());
}

TEST_F (XErrorTrap, ARequestMadeAfterTheTrapWentReachesTheProcesssHandler)
{
    {
        const t618::gui::X11ErrorTrap trap (t618::gui::X11ErrorTrap::Covers::frameworkRequests);
    }
    unmapTheGoneWindow();
    EXPECT_EQ (errorsStillToCome(), std::vector<int> { X_UnmapWindow });
}

TEST_F (XErrorTrap, AnotherConnectionsErrorReachesTheProcesssHandlerAfterARepaintsTrapEndedInsideOurs)
{
    const RecordedXErrors processHandler; // the host's
    auto first = paintedWindow();
    {
        // The editor's teardown: its window goes inside our trap, the repaint's trap with it.
        const t618::gui::X11ErrorTrap trap (t618::gui::X11ErrorTrap::Covers::frameworkRequests);
        first->removeFromDesktop();
    }
    const auto second = paintedWindow();

    // In a process of its own, which gets here the same way, on a connection of its
    // own, so that a handler that never returns leaves this process and its
    // connection alone.
    const auto goneWindow = gone;
    const t618test::FreshProcessPart otherConnection ("otherConnection",
                                                      [goneWindow]
                                                      {
                                                          ::alarm (5); // ends a process whose handler never returns
                                                          auto* x = juce::X11Symbols::getInstance();
                                                          auto* other = x->xOpenDisplay (nullptr);
                                                          ASSERT_NE (other, nullptr);
                                                          x->xUnmapWindow (other, goneWindow);
                                                          x->xSync (other, False);
                                                          EXPECT_EQ (RecordedXErrors::requests(),
                                                                     std::vector<int> { X_UnmapWindow });
                                                      });
    EXPECT_EQ (otherConnection.run(), 0)
        << "the error of another connection did not reach the process's handler (-1: it never returned)";
}
} // namespace
