// A host that follows the track selection opens and closes the plug-in's window
// quickly, and tells the view a small size of its own while it attaches it (its
// frame before it is laid out), then lets it take its own. The window keeps the size
// the user gave it: after many such openings it opens at the size it first had.
//
// The host is built on the SDK's interfaces alone (SdkHost.h).

#include <gtest/gtest.h>

#include "common/NeedsDisplay.h"
#include "common/X11Atoms.h"
#include "host/HostTestSupport.h"
#include "host/SdkHost.h"

namespace
{
using namespace Steinberg;
using namespace sdkhost;

constexpr int passingWidth = 300, passingHeight = 200; // below the smallest window
constexpr int cycles = 8;

/** One opening of the view in the host's window, closed after about openMs. */
ViewRect openAndClose (PluginObjects& plugin, HostWindow& window, HostFrame& frame, int openMs, bool passSmallSize)
{
    ViewRect opened;
    auto* view = plugin.controller->createView (Vst::ViewType::kEditor);
    if (view == nullptr)
        return opened;
    view->getSize (&opened);
    const bool attached = view->setFrame (&frame) == kResultOk
                          && view->attached (window.parent(), kPlatformTypeX11EmbedWindowID) == kResultTrue;
    if (attached && passSmallSize)
    {
        ViewRect passing { 0, 0, passingWidth, passingHeight };
        window.resize (passingWidth, passingHeight);
        view->onSize (&passing);
    }
    frame.run (openMs);
    if (attached)
        view->removed();
    view->setFrame (nullptr);
    view->release();
    return opened;
}
} // namespace

TEST (Vst3PassingSize, QuickOpeningsWithAPassingSizeKeepTheWindowsSize)
{
    T618_SKIP_WITHOUT_DISPLAY();
    t618test::ensureWindowManagerAtoms();
    const XClient x;
    HostWindow window { x, 1200, 900 };
    HostFrame frame { x, window.getDisplay(), window.get() };
    PluginObjects plugin;
    ASSERT_TRUE (window.valid() && plugin.ready());

    const auto first = openAndClose (plugin, window, frame, 150, false);
    ASSERT_GT (first.getHeight(), passingHeight);
    for (int cycle = 1; cycle <= cycles; ++cycle)
    {
        const auto opened = openAndClose (plugin, window, frame, 100 + 60 * cycle, true);
        ASSERT_EQ (opened.getWidth(), first.getWidth()) << "cycle " << cycle;
        ASSERT_EQ (opened.getHeight(), first.getHeight()) << "cycle " << cycle;
    }
}
