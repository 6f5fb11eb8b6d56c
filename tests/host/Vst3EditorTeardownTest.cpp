// The plug-in window closed as hosts close it, in every order: the host's own
// window may be gone before the plug-in hears of it (a host not built on the
// framework, such as the SDK's editor host, destroys it first). Whatever the
// order, the plug-in sends the X server no request that fails: under a host that
// keeps Xlib's default error handler, one failed request ends the host.
//
// The test is such a host (SdkHost.h). Every X error in the process is recorded
// and fails the test.

#include <gtest/gtest.h>

#include "common/X11Atoms.h"
#include "host/SdkHost.h"

#include <map>
#include <ostream>

namespace
{
using namespace Steinberg;
using namespace sdkhost;

//==============================================================================
enum class Teardown
{
    removedFirst,         // the view is told first, then the host's window goes
    parentDestroyedFirst, // the host's window goes, then the view is told
    parentHiddenThenGone, // the host unmaps its window, destroys it, then tells the view
};

struct TeardownCase
{
    const char* name;
    Teardown order;
};

void PrintTo (const TeardownCase& c, std::ostream* out)
{
    *out << c.name;
}

class Vst3EditorTeardown : public ::testing::TestWithParam<TeardownCase>
{
};

TEST_P (Vst3EditorTeardown, TheWindowClosesWithoutAnyXError)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    t618test::ensureWindowManagerAtoms();

    const XClient x;
    ASSERT_TRUE (x.complete());
    Display* display = x.openDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    const auto before = XErrorRecorder::errors().size();
    {
        const XErrorRecorder recorder (x);

        PluginObjects plugin;
        ASSERT_TRUE (plugin.ready());

        const Window parent = x.createWindow (display, x.rootWindow (display), 0, 0, 400, 720, 0, 0, 0);
        x.mapWindow (display, parent);
        x.sync (display, False);

        HostFrame frame (x, display, parent);
        IPlugView* view = plugin.controller->createView (Vst::ViewType::kEditor);
        ASSERT_NE (view, nullptr);
        EXPECT_EQ (view->setFrame (&frame), kResultOk);
        ASSERT_EQ (view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID), kResultTrue);
        ASSERT_EQ (view->attached (reinterpret_cast<void*> (parent), kPlatformTypeX11EmbedWindowID), kResultTrue);
        // The window shows, paints and runs its timers for a while.
        frame.run (600);

        const auto destroyParent = [&]
        {
            x.destroyWindow (display, parent);
            x.sync (display, False);
        };
        switch (GetParam().order)
        {
            case Teardown::removedFirst:
                view->removed();
                view->setFrame (nullptr);
                destroyParent();
                break;
            case Teardown::parentDestroyedFirst:
                destroyParent();
                view->removed();
                view->setFrame (nullptr);
                break;
            case Teardown::parentHiddenThenGone:
                x.unmapWindow (display, parent);
                x.sync (display, False);
                frame.run (150);
                destroyParent();
                view->removed();
                view->setFrame (nullptr);
                break;
        }
        view->release();
        // Whatever the plug-in still has to say to the server arrives now.
        frame.run (200);
        x.sync (display, False);
    }
    x.closeDisplay (display);

    // Each kind of failed request once, with its count.
    const auto errors = XErrorRecorder::errors();
    std::map<juce::String, int> kinds;
    for (auto i = before; i < errors.size(); ++i)
        ++kinds[errors[i]];
    juce::StringArray summary;
    for (const auto& [kind, count] : kinds)
        summary.add (juce::String (count) + " x " + kind);
    EXPECT_TRUE (kinds.empty()) << summary.joinIntoString ("; ");
}

INSTANTIATE_TEST_SUITE_P (Vst3Host, Vst3EditorTeardown,
                          ::testing::Values (TeardownCase { "RemovedFirst", Teardown::removedFirst },
                                             TeardownCase { "ParentDestroyedFirst", Teardown::parentDestroyedFirst },
                                             TeardownCase { "ParentHiddenThenGone", Teardown::parentHiddenThenGone }),
                          [] (const auto& test) { return std::string (test.param.name); });
} // namespace
