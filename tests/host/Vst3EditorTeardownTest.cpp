// The plug-in window closed as hosts close it, in every order: the host's own
// window may be gone before the plug-in hears of it (someone other than the host
// may have destroyed it), and the host may take the view's frame away before it
// tells the view (the SDK's editor host does). Whatever the order:
// - the plug-in sends the X server no request that fails and is answered outside
//   its own error trap: under a host that keeps Xlib's default error handler, one
//   failed request ends the host;
// - nothing of the plug-in stays registered with the host's run loop once the
//   view is gone, also with a run loop that takes away one registration per call
//   (the SDK's editor host): such a host calls, or releases at its exit, a handler
//   the plug-in has deleted.
//
// The test is such a host (SdkHost.h). Every X error in the process is recorded
// and fails the test.
//
// Built with AddressSanitizer (the bundle too), every case closes without a
// memory fault. CI does not run that build (it compiles the framework a second
// time); by hand:
//
//   cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DT618_BUILD_BENCHMARKS=OFF
//         -DCMAKE_CXX_FLAGS="-fsanitize=address -fno-omit-frame-pointer"
//         -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address -DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=address
//   cmake --build build-asan --target t618_tests_host -j3
//   ASAN_OPTIONS=detect_leaks=0 xvfb-run -a build-asan/tests/host/t618_tests_host --gtest_filter='*Teardown*'

#include <gtest/gtest.h>

#include "common/NeedsDisplay.h"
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
    removedFirst,          // the view is told first, then the host's window goes
    parentDestroyedFirst,  // the host's window goes, then the view is told
    parentHiddenThenGone,  // the host unmaps its window, destroys it, then tells the view
    frameClearedFirst,     // the frame is taken away, the view told and released, then the window goes
    parentGoneFrameCleared // the window goes first (destroyed by another client), then as above
};

struct TeardownCase
{
    const char* name;
    Teardown order;
    RunLoopKind loop;
};

void PrintTo (const TeardownCase& c, std::ostream* out)
{
    *out << c.name;
}

/** What a close left behind: the X errors of the process (each kind once, with
    its count) and the plug-in's descriptors still registered with the run loop. */
struct Outcome
{
    bool closed = false;
    std::map<juce::String, int> errors;
    size_t registrationsLeft = 0;

    juce::String errorSummary() const
    {
        juce::StringArray summary;
        for (const auto& [kind, count] : errors)
            summary.add (juce::String (count) + " x " + kind);
        return summary.joinIntoString ("; ");
    }
};

/** Opens the plug-in's window in a host window, lets it run, and closes it in the
    case's order. */
Outcome openAndClose (const TeardownCase& c)
{
    Outcome outcome;
    const XClient x;
    EXPECT_TRUE (x.complete());
    Display* display = x.complete() ? x.openDisplay (nullptr) : nullptr;
    EXPECT_NE (display, nullptr);
    if (display == nullptr)
        return outcome;

    const auto before = XErrorRecorder::errors().size();
    {
        const XErrorRecorder recorder (x);

        PluginObjects plugin;
        EXPECT_TRUE (plugin.ready());
        IPlugView* view = plugin.ready() ? plugin.controller->createView (Vst::ViewType::kEditor) : nullptr;
        EXPECT_NE (view, nullptr);
        if (view != nullptr)
        {
            const Window parent = x.createWindow (display, x.rootWindow (display), 0, 0, 400, 720, 0, 0, 0);
            x.mapWindow (display, parent);
            x.sync (display, False);

            HostFrame frame (x, display, parent, c.loop);
            EXPECT_EQ (view->setFrame (&frame), kResultOk);
            EXPECT_EQ (view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID), kResultTrue);
            EXPECT_EQ (view->attached (reinterpret_cast<void*> (parent), kPlatformTypeX11EmbedWindowID), kResultTrue);
            // The window shows, paints and runs its timers for a while.
            frame.run (600);

            const auto destroyParent = [&]
            {
                x.destroyWindow (display, parent);
                x.sync (display, False);
            };
            const auto hideParent = [&]
            {
                x.unmapWindow (display, parent);
                x.sync (display, False);
            };
            const auto removeView = [&]
            {
                view->removed();
                view->setFrame (nullptr);
            };
            const auto clearFrameAndRemoveView = [&]
            {
                view->setFrame (nullptr);
                view->removed();
            };
            switch (c.order)
            {
                case Teardown::removedFirst:
                    removeView();
                    destroyParent();
                    break;
                case Teardown::parentDestroyedFirst:
                    destroyParent();
                    removeView();
                    break;
                case Teardown::parentHiddenThenGone:
                    hideParent();
                    frame.run (150);
                    destroyParent();
                    removeView();
                    break;
                case Teardown::frameClearedFirst:
                    clearFrameAndRemoveView();
                    view->release();
                    view = nullptr;
                    hideParent();
                    destroyParent();
                    break;
                case Teardown::parentGoneFrameCleared:
                    destroyParent();
                    clearFrameAndRemoveView();
                    break;
            }
            if (view != nullptr)
                view->release();
            outcome.registrationsLeft = frame.takeRegistrations();
            // Whatever the plug-in still has to say to the server arrives now.
            frame.run (200);
            x.sync (display, False);
            outcome.closed = true;
        }
    }
    x.closeDisplay (display);

    const auto errors = XErrorRecorder::errors();
    for (auto i = before; i < errors.size(); ++i)
        ++outcome.errors[errors[i]];
    return outcome;
}

class Vst3EditorTeardown : public ::testing::TestWithParam<TeardownCase>
{
protected:
    void SetUp() override
    {
        T618_SKIP_WITHOUT_DISPLAY();
        t618test::ensureWindowManagerAtoms();
    }

    /** The case's close, made once for the tests that look at it. */
    static const Outcome& outcome()
    {
        static std::map<std::string, Outcome> made;
        const auto& c = GetParam();
        if (made.count (c.name) == 0)
            made[c.name] = openAndClose (c);
        return made[c.name];
    }
};

TEST_P (Vst3EditorTeardown, TheWindowClosesWithoutAnyXError)
{
    const auto& closed = outcome();
    ASSERT_TRUE (closed.closed);
    EXPECT_TRUE (closed.errors.empty()) << closed.errorSummary();
}

TEST_P (Vst3EditorTeardown, NothingOfThePluginStaysRegisteredWithTheHostsRunLoop)
{
    const auto& closed = outcome();
    ASSERT_TRUE (closed.closed);
    EXPECT_EQ (closed.registrationsLeft, 0u);
}

INSTANTIATE_TEST_SUITE_P (
    Vst3Host, Vst3EditorTeardown,
    ::testing::Values (
        TeardownCase { "RemovedFirst", Teardown::removedFirst, RunLoopKind::dropsEveryEntry },
        TeardownCase { "ParentDestroyedFirst", Teardown::parentDestroyedFirst, RunLoopKind::dropsEveryEntry },
        TeardownCase { "ParentHiddenThenGone", Teardown::parentHiddenThenGone, RunLoopKind::dropsEveryEntry },
        TeardownCase { "RemovedFirstOneEntryPerCall", Teardown::removedFirst, RunLoopKind::dropsOneEntryPerCall },
        TeardownCase { "SdkHostClosedByWindowManager", Teardown::frameClearedFirst, RunLoopKind::dropsOneEntryPerCall },
        TeardownCase { "SdkHostWindowDestroyedByAnother", Teardown::parentGoneFrameCleared,
                       RunLoopKind::dropsOneEntryPerCall }),
    [] (const auto& test) { return std::string (test.param.name); });
} // namespace
