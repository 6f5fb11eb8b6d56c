// A window's repaint goes to the screen through shared memory, an area at a time:
// the server reports when it has copied, and the window waits for that before it
// paints into the memory again. Each report wakes the message thread, so a repaint
// of several areas (the display's traces, the meters) waits for one report, that of
// its last copy, which the server handles after the others.

// Before the X headers, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include "tests/common/MessagePump.h"
#include "tests/common/X11Atoms.h"

#include <juce_gui_basics/juce_gui_basics.h> // with the X headers (see the tests' build)

namespace
{
// Before the framework's first X connection in this process: the window is put on
// a bare server, and the atoms a window manager would make must exist.
const bool windowManagerAtomsMade = (t618test::ensureWindowManagerAtoms(), true);

/** An opaque window of its own, one colour all over. */
struct OneColourWindow : juce::Component
{
    juce::Colour colour = juce::Colours::navy;
    bool paintsNothing = false; // against an opaque component's promise, to see what lay there before

    explicit OneColourWindow (bool opaque = true)
    {
        setOpaque (opaque);
        // The screen's pixels are read back: the window keeps to a corner of its own, above
        // the windows other tests open on the same server at the same time.
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        const auto screen = display != nullptr ? display->totalArea : juce::Rectangle<int> (0, 0, 640, 480);
        setBounds (screen.getRight() - 260, screen.getBottom() - 140, 240, 120);
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        toFront (false);
        setVisible (true);
    }
    ~OneColourWindow() override { removeFromDesktop(); }

    juce::RectangleList<int> painted; // where the window painted since last cleared

    void paint (juce::Graphics& g) override
    {
        painted.add (g.getClipBounds());
        if (! paintsNothing)
            g.fillAll (colour);
    }

    ::Window windowHandle() const { return (::Window) getPeer()->getNativeHandle(); }
    int paintsPending() const
    {
        return juce::XWindowSystem::getInstance()->getNumPaintsPendingForWindow (windowHandle());
    }

    /** Pumps messages until no copy is pending, for at most a second. */
    bool settle() const
    {
        for (int i = 0; i < 100 && paintsPending() > 0; ++i)
            t618test::pumpMessages (10);
        return paintsPending() == 0;
    }

    /** The window's pixel on the screen, as 0xRRGGBB. */
    juce::uint32 screenPixel (int x, int y) const
    {
        auto* symbols = juce::X11Symbols::getInstance();
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        symbols->xSync (display, False);
        auto* image = symbols->xGetImage (display, windowHandle(), x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr)
            return 0;
        const auto pixel = (juce::uint32) XGetPixel (image, 0, 0) & 0xffffffu;
        symbols->xDestroyImage (image);
        return pixel;
    }

    /** Pumps messages until the window shows a colour at a pixel, for at most five
        seconds (a loaded machine maps and paints a window late). */
    bool shows (juce::Colour c, int x, int y) const
    {
        for (int i = 0; i < 500 && screenPixel (x, y) != (c.getARGB() & 0xffffffu); ++i)
            t618test::pumpMessages (10);
        return screenPixel (x, y) == (c.getARGB() & 0xffffffu);
    }
};
} // namespace

TEST (WindowRepaint, SeveralAreasWaitForOneReportOfTheCopyAndAllReachTheScreen)
{
    ASSERT_TRUE (windowManagerAtomsMade);
    OneColourWindow window;
    ASSERT_TRUE (window.shows (juce::Colours::navy, 5, 5)); // mapped and painted
    ASSERT_TRUE (window.settle());

    // Three areas apart: three copies to the screen.
    window.colour = juce::Colours::orange;
    window.painted.clear();
    const juce::Rectangle<int> areas[] { { 0, 0, 20, 20 }, { 200, 0, 20, 20 }, { 100, 90, 20, 20 } };
    for (const auto& area : areas)
        window.repaint (area);
    window.getPeer()->performAnyPendingRepaintsNow();
    EXPECT_EQ (window.paintsPending(), 1) << "a report asked for each area's copy";

    ASSERT_TRUE (window.settle()) << "the last copy's report never came";
    // A loaded server may also expose the window late, clearing and painting it again.
    for (const auto& area : areas)
        EXPECT_TRUE (window.shows (juce::Colours::orange, area.getCentreX(), area.getCentreY())) << area.toString();
    if (! window.painted.containsPoint ({ 60, 60 }))
    {
        EXPECT_EQ (window.screenPixel (60, 60), juce::Colours::navy.getARGB() & 0xffffffu) << "copied where not asked";
    }
}

TEST (WindowRepaint, ARepaintWaitsForNoAnswerOfTheServer)
{
    // The copy may meet a window another client destroyed: its errors are kept from the
    // host until the server's report of the copy, which the repaint waits for anyway. A
    // sync at the repaint's end (a request whose answer it waits for) would make the
    // message thread sleep through a round trip to the server at every frame.
    ASSERT_TRUE (windowManagerAtomsMade);
    OneColourWindow window;
    ASSERT_TRUE (window.shows (juce::Colours::navy, 5, 5));
    ASSERT_TRUE (window.settle());

    auto* symbols = juce::X11Symbols::getInstance();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    window.colour = juce::Colours::orange;
    window.repaint (0, 0, 20, 20);
    window.getPeer()->performAnyPendingRepaintsNow();
    ASSERT_EQ (window.paintsPending(), 1);
    const auto next = NextRequest (display);

    // The server's report of the copy names the copy's request: it was the repaint's last.
    symbols->xSync (display, False);
    XEvent report {};
    ASSERT_TRUE (symbols->xCheckTypedWindowEvent (display, window.windowHandle(),
                                                  symbols->xShmGetEventBase (display) + ShmCompletion, &report));
    juce::XWindowSystem::getInstance()->removePendingPaintForWindow (window.windowHandle()); // taken here
    EXPECT_EQ (report.xany.serial, next - 1) << "the repaint asked the server more after its copy";

    ASSERT_TRUE (window.settle());
    EXPECT_TRUE (window.shows (juce::Colours::orange, 10, 10));
}

// An opaque window paints every pixel of a repainted area, so clearing the area first
// is wasted (in the wide window as dear as copying the display's picture); a window
// that is not opaque still has its areas cleared before it paints there.
class WindowRepaintClearing : public ::testing::TestWithParam<bool>
{
};

TEST_P (WindowRepaintClearing, AnOpaqueWindowsRepaintIsNotClearedFirst)
{
    const bool opaque = GetParam();
    ASSERT_TRUE (windowManagerAtomsMade);
    OneColourWindow window (opaque);
    ASSERT_TRUE (window.shows (juce::Colours::navy, 5, 5));
    ASSERT_TRUE (window.settle());

    // The repaint's picture lies where the window's last ones did: painting nothing
    // there leaves that picture's navy, unless the area was cleared first. The
    // framework lets that picture go after three seconds unused, which a loaded
    // machine may take to get here: the area is painted navy once more just before.
    window.repaint (100, 50, 20, 20);
    window.getPeer()->performAnyPendingRepaintsNow();
    ASSERT_TRUE (window.settle());
    window.paintsNothing = true;
    window.repaint (100, 50, 20, 20);
    window.getPeer()->performAnyPendingRepaintsNow();
    ASSERT_TRUE (window.settle());
    const auto expected = opaque ? juce::Colours::navy : juce::Colours::black;
    EXPECT_TRUE (window.shows (expected, 110, 60)) << juce::String::toHexString ((int) window.screenPixel (110, 60));
}

// Values, not Bool: the X headers make Bool a macro.
INSTANTIATE_TEST_SUITE_P (OpaqueOrNot, WindowRepaintClearing, ::testing::Values (true, false),
                          [] (const ::testing::TestParamInfo<bool>& p) { return p.param ? "Opaque" : "NotOpaque"; });
