// The plug-in's first window in a process probes once whether the X server can use
// the process's shared memory. A server that cannot (one in another IPC namespace: a
// container's, an SSH-forwarded or remote display) refuses the probe's segment, and
// none of the refusal may reach the host's X error handler: many hosts keep Xlib's
// default one, which ends the host at the first error.
//
// The host here is built on the SDK's interfaces alone (SdkHost.h) and records every
// X error of its process. Its display is one that refuses to attach any segment and
// answers a little late after a detach (ShmRefusingDisplay.h), so the probe meets
// such a server every time; the probe runs once per process, so the host runs in a
// process of its own.

#include <gtest/gtest.h>

#include "common/NeedsDisplay.h"
#include "common/X11Atoms.h"
#include "host/HostTestSupport.h"
#include "host/SdkHost.h"
#include "host/ShmRefusingDisplay.h"

#include <map>
#include <memory>

namespace
{
using namespace Steinberg;
using namespace sdkhost;

TEST (Vst3ShmProbe, AServerThatCannotAttachTheSegmentSendsTheHostNoError)
{
    T618_SKIP_WITHOUT_DISPLAY();
    t618test::ensureWindowManagerAtoms();
    std::unique_ptr<hosttest::ShmRefusingDisplay> refusing;
    if (juce::SystemStats::getEnvironmentVariable ("T618_HOST_OWN_PROCESS", {}) != "1")
    {
        refusing = std::make_unique<hosttest::ShmRefusingDisplay>();
        ASSERT_TRUE (refusing->valid()) << "no display could be put in front of the X server";
    }
    if (! hosttest::inAProcessOfItsOwn (refusing != nullptr ? refusing->environment() : juce::StringArray()))
        return;

    const XClient x;
    ASSERT_TRUE (x.complete());
    {
        // The host's handler is in place before the plug-in is loaded, as in a host.
        const XErrorRecorder recorder (x);
        const HostWindow window (x, 400, 720);
        ASSERT_TRUE (window.valid());
        HostFrame frame (x, window.getDisplay(), window.get());
        PluginObjects plugin;
        ASSERT_TRUE (plugin.ready());

        IPlugView* view = plugin.controller->createView (Vst::ViewType::kEditor);
        ASSERT_NE (view, nullptr);
        ASSERT_EQ (view->setFrame (&frame), kResultOk);
        ASSERT_EQ (view->attached (window.parent(), kPlatformTypeX11EmbedWindowID), kResultTrue);
        // Long enough for the late answers to arrive and be read.
        frame.run (1000);
        view->removed();
        view->setFrame (nullptr);
        view->release();
        frame.run (100);
    }

    std::map<juce::String, int> kinds;
    for (const auto& error : XErrorRecorder::errors())
        ++kinds[error];
    juce::StringArray summary;
    for (const auto& [kind, count] : kinds)
        summary.add (juce::String (count) + " x " + kind);
    EXPECT_TRUE (kinds.empty()) << summary.joinIntoString ("; ");
}
} // namespace
