// A closed plug-in window leaves nothing of its own with the host's frame: no
// reference to the frame or to its run loop, and no descriptor registered with
// that run loop, whichever the host tells first when it closes the window: that
// the view is removed, or that it has no frame any more.
//
// The test is a host built on the SDK's interfaces alone (SdkHost.h); its frame
// counts the references the plug-in takes and gives back.

#include <gtest/gtest.h>

#include "common/NeedsDisplay.h"
#include "common/X11Atoms.h"
#include "host/HostTestSupport.h"
#include "host/SdkHost.h"

#include <string>

namespace
{
using namespace Steinberg;
using namespace sdkhost;

enum class Closing
{
    removedThenFrameCleared, // the view is told it is removed, then its frame is cleared
    frameClearedThenRemoved, // the frame is cleared first, then the view is removed
};

struct ClosingCase
{
    const char* name;
    Closing order;
};

class Vst3ViewFrame : public ::testing::TestWithParam<ClosingCase>
{
};

TEST_P (Vst3ViewFrame, AClosedViewKeepsNoReferenceAndNoDescriptorWithTheHost)
{
    T618_SKIP_WITHOUT_DISPLAY();
    // A view that leaves its run loop behind leaves the module pointing at this
    // test's frame: the test runs in a process of its own.
    if (! hosttest::inAProcessOfItsOwn())
        return;
    t618test::ensureWindowManagerAtoms();

    const XClient x;
    const HostWindow window (x, 400, 720);
    ASSERT_TRUE (window.valid());
    // The frame outlives the plug-in, as a host's does.
    HostFrame frame (x, window.getDisplay(), window.get());
    PluginObjects plugin;
    ASSERT_TRUE (plugin.ready());

    constexpr int openings = 3;
    for (int opening = 1; opening <= openings; ++opening)
    {
        IPlugView* view = plugin.controller->createView (Vst::ViewType::kEditor);
        ASSERT_NE (view, nullptr);
        ASSERT_EQ (view->setFrame (&frame), kResultOk);
        ASSERT_EQ (view->attached (window.parent(), kPlatformTypeX11EmbedWindowID), kResultTrue);
        frame.run (300);
        EXPECT_GT (frame.registeredDescriptors(), 0u) << "the open window registered nothing with the run loop";

        if (GetParam().order == Closing::removedThenFrameCleared)
        {
            view->removed();
            view->setFrame (nullptr);
        }
        else
        {
            view->setFrame (nullptr);
            view->removed();
        }
        frame.run (100);
        // While the view itself lives on: the host may keep it for the next opening.
        EXPECT_EQ (frame.registeredDescriptors(), 0u) << "after " << opening << " of " << openings << " openings";
        view->release();
        EXPECT_EQ (frame.referencesHeld(), 0) << "after " << opening << " of " << openings << " openings";
    }
}

INSTANTIATE_TEST_SUITE_P (
    Vst3Host, Vst3ViewFrame,
    ::testing::Values (ClosingCase { "RemovedThenFrameCleared", Closing::removedThenFrameCleared },
                       ClosingCase { "FrameClearedThenRemoved", Closing::frameClearedThenRemoved }),
    [] (const auto& test) { return std::string (test.param.name); });
} // namespace
