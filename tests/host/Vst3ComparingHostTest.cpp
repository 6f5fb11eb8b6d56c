// A host that compares a size with the view's own before it acts on it, as the SDK's
// editorhost does: asked by the view for a size, it resizes its window only when the
// view does not report that size as its own, and tells the view only when it still
// does not; when the user resizes its window, it tells the view only a size the view
// does not report. The view's size then has to be that of its window: the window
// follows every size the view asks for (the preset browser widening the narrow
// window), and the view follows every size the host's window takes, down as well as
// up.
//
// The host is built on the SDK's interfaces alone (SdkHost.h); the view's own window
// is measured on the server, where the host's user sees it.

#include <gtest/gtest.h>

#include "host/HostTestSupport.h"
#include "host/SdkHost.h"

namespace
{
using namespace Steinberg;
using namespace sdkhost;

constexpr int referenceHeight = 689, wideWidth = 1092, narrowWidth = 372;

juce::String sizeOf (juce::Rectangle<int> r)
{
    return juce::String (r.getWidth()) + " x " + juce::String (r.getHeight());
}

/** The size and the place in the host's window. */
juce::String textOf (juce::Rectangle<int> r)
{
    return sizeOf (r) + " at " + juce::String (r.getX()) + ", " + juce::String (r.getY());
}

/** The view open in a host window that compares sizes with the view's own. */
class ComparingHost
{
public:
    explicit ComparingHost (int width)
    {
        if (! window.valid() || ! plugin.ready() || ! view.exists())
            return;
        ViewRect size;
        view->getSize (&size);
        window.resize (size.getWidth(), size.getHeight());
        opened = size.getWidth() == width && view.attach (frame, window);
        frame.run (300);
    }

    ComparingHost (const ComparingHost&) = delete;
    ComparingHost& operator= (const ComparingHost&) = delete;

    bool isOpen() const { return opened; }

    /** The user resizes the host's window: the view hears of a size it does not report. */
    void resizeWindow (int width, int height)
    {
        window.resize (width, height);
        ViewRect size { 0, 0, width, height };
        if (! HostFrame::viewHas (view.get(), size))
            view->onSize (&size);
        frame.run (200);
    }

    void run (int ms) { frame.run (ms); }
    void click (juce::Point<int> at) { window.click (at); }
    juce::Rectangle<int> hostWindow() const { return window.bounds(); }
    juce::Rectangle<int> viewWindow() const { return window.viewBounds(); }

private:
    const XClient x;
    HostWindow window { x, 400, 400 };
    HostFrame frame { x, window.getDisplay(), window.get(), RunLoopKind::dropsOneEntryPerCall,
                      ResizeKind::comparesWithTheView };
    PluginObjects plugin;
    EmbeddedView view { plugin.controller };
    bool opened = false;
};
} // namespace

TEST (Vst3ComparingHost, TheViewFollowsTheHostsWindowDownAsWellAsUp)
{
    T618_WINDOW_TEST_IN_OWN_PROCESS();
    hosttest::storeLastLayout (true);
    ComparingHost host (wideWidth);
    ASSERT_TRUE (host.isOpen());

    host.resizeWindow (1400, referenceHeight);
    EXPECT_EQ (textOf (host.viewWindow()), textOf ({ 1400, referenceHeight })) << "in the host's 1400 x 689";

    host.resizeWindow (wideWidth, referenceHeight);
    EXPECT_EQ (textOf (host.viewWindow()), textOf ({ wideWidth, referenceHeight })) << "in the host's 1092 x 689";
}

TEST (Vst3ComparingHost, TheBrowserOpenedInTheNarrowWindowWidensTheHostsWindow)
{
    T618_WINDOW_TEST_IN_OWN_PROCESS();
    hosttest::storeLastLayout (false);
    ComparingHost host (narrowWidth);
    ASSERT_TRUE (host.isOpen());

    host.click ({ narrowWidth / 2 - 30, 13 }); // the preset's name in the bar
    host.run (300);
    EXPECT_EQ (sizeOf (host.hostWindow()), sizeOf ({ wideWidth, referenceHeight })) << "the host's window";
    EXPECT_EQ (textOf (host.viewWindow()), textOf ({ wideWidth, referenceHeight })) << "the view's window";
}
