// Another X client destroys the host's window while the plug-in's view is still
// attached to it, as `xdotool windowclose`, session managers and tiling window
// managers do. The host learns of it only later (from its own DestroyNotify), so
// the plug-in's run loop goes on: the events the server queued for the plug-in's
// window before it went are still handled, and what the plug-in had in flight (a
// repaint, a property notice, a focus change) meets a window that is gone. Under a
// host that keeps Xlib's default error handler, any X error of the plug-in's own
// requests ends the host (exit 1), and the host's exit handlers then release the
// plug-in from inside that handler.
//
// The test is such a host (SdkHost.h): every X error in the process is recorded and
// fails the test, whichever connection it came on.

#include <gtest/gtest.h>

#include "common/NeedsDisplay.h"
#include "common/X11Atoms.h"
#include "host/SdkHost.h"

#include <X11/Xatom.h>

#include <map>
#include <ostream>
#include <string>

namespace
{
using namespace Steinberg;
using namespace sdkhost;

/** What is in flight when the window goes. */
enum class Moment
{
    rightAfterAttach,    // the view was attached a moment ago; nothing has run yet
    whilePainting,       // a control changed: its repaint is due
    whileResizing,       // the host resized the view: the window's repaint and configure notices are due
    whilePropertyChanges // a window manager set the window's state: the property notices are due
};

struct DestroyCase
{
    const char* name;
    Moment moment;
};

void PrintTo (const DestroyCase& c, std::ostream* out)
{
    *out << c.name;
}

/** The X client calls of the other client (the one that destroys the window). */
struct OtherClient
{
    const XClient& x;
    decltype (&XQueryTree) queryTree = x.find<decltype (&XQueryTree)> ("XQueryTree");
    decltype (&XFree) free = x.find<decltype (&XFree)> ("XFree");
    decltype (&XInternAtom) internAtom = x.find<decltype (&XInternAtom)> ("XInternAtom");
    decltype (&XChangeProperty) changeProperty = x.find<decltype (&XChangeProperty)> ("XChangeProperty");
    Display* display = x.complete() ? x.openDisplay (nullptr) : nullptr;

    ~OtherClient()
    {
        if (display != nullptr)
            x.closeDisplay (display);
    }

    bool valid() const
    {
        return display != nullptr && queryTree != nullptr && free != nullptr && internAtom != nullptr
               && changeProperty != nullptr;
    }

    /** The plug-in's window: the first child of the host's window. */
    Window childOf (Window parent) const
    {
        Window root = 0, parentOfParent = 0, *children = nullptr;
        unsigned count = 0;
        Window child = 0;
        if (queryTree (display, parent, &root, &parentOfParent, &children, &count) != 0 && count > 0)
            child = children[0];
        if (children != nullptr)
            free (children);
        return child;
    }

    /** Sets the window-manager state properties the framework reads when they change. */
    void setWindowState (Window window) const
    {
        const auto wmState = internAtom (display, "WM_STATE", False);
        const long normal[] = { 1 /* NormalState */, 0 };
        changeProperty (display, window, wmState, wmState, 32, PropModeReplace, (const unsigned char*) normal, 2);
        const auto netState = internAtom (display, "_NET_WM_STATE", False);
        const long none[] = { (long) internAtom (display, "_NET_WM_STATE_FOCUSED", False) };
        changeProperty (display, window, netState, XA_ATOM, 32, PropModeReplace, (const unsigned char*) none, 1);
    }

    /** Destroys a window of another client, as `xdotool windowclose` does. */
    void destroy (Window window) const
    {
        x.destroyWindow (display, window);
        x.sync (display, False);
    }
};

/** Moves the first continuous parameter the host sees (a knob of the panel). */
void moveAKnob (Vst::IEditController& controller)
{
    for (int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        if (controller.getParameterInfo (i, info) != kResultOk || info.stepCount != 0
            || (info.flags & Vst::ParameterInfo::kCanAutomate) == 0)
            continue;
        const auto now = controller.getParamNormalized (info.id);
        controller.setParamNormalized (info.id, now < 0.5 ? 0.9 : 0.1);
        return;
    }
    ADD_FAILURE() << "no knob to move";
}

/** The X errors of the process while the view was open in a window another client
    destroyed, each kind once with its count. */
struct Outcome
{
    bool ran = false;
    std::map<juce::String, int> errors;

    juce::String summary() const
    {
        juce::StringArray lines;
        for (const auto& [kind, count] : errors)
            lines.add (juce::String (count) + " x " + kind);
        return lines.joinIntoString ("; ");
    }
};

Outcome openAndHaveTheWindowDestroyed (Moment moment)
{
    Outcome outcome;
    const XClient x;
    const OtherClient other { x };
    EXPECT_TRUE (other.valid());
    Display* display = x.complete() ? x.openDisplay (nullptr) : nullptr;
    EXPECT_NE (display, nullptr);
    if (display == nullptr || ! other.valid())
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

            HostFrame frame (x, display, parent, RunLoopKind::dropsOneEntryPerCall);
            EXPECT_EQ (view->setFrame (&frame), kResultOk);
            EXPECT_EQ (view->attached (reinterpret_cast<void*> (parent), kPlatformTypeX11EmbedWindowID), kResultTrue);
            if (moment != Moment::rightAfterAttach)
                frame.run (600);

            switch (moment)
            {
                case Moment::rightAfterAttach: break;
                case Moment::whilePainting:
                    // A knob moves: it repaints at the next frame.
                    moveAKnob (*plugin.controller);
                    break;
                case Moment::whileResizing:
                {
                    ViewRect size;
                    view->getSize (&size);
                    size.bottom -= 40;
                    size.right -= 20;
                    view->onSize (&size);
                    break;
                }
                case Moment::whilePropertyChanges: other.setWindowState (other.childOf (parent)); break;
            }
            other.destroy (parent);

            // The host has not noticed yet: the plug-in's run loop goes on.
            frame.run (400);
            view->setFrame (nullptr);
            view->removed();
            view->release();
            frame.takeRegistrations();
            frame.run (100);
            x.sync (display, False);
            outcome.ran = true;
        }
    }
    x.closeDisplay (display);

    const auto errors = XErrorRecorder::errors();
    for (auto i = before; i < errors.size(); ++i)
        ++outcome.errors[errors[i]];
    return outcome;
}

class Vst3ParentDestroyed : public ::testing::TestWithParam<DestroyCase>
{
protected:
    void SetUp() override
    {
        T618_SKIP_WITHOUT_DISPLAY();
        t618test::ensureWindowManagerAtoms();
    }
};

TEST_P (Vst3ParentDestroyed, NoXErrorReachesTheHostsHandler)
{
    const auto outcome = openAndHaveTheWindowDestroyed (GetParam().moment);
    ASSERT_TRUE (outcome.ran);
    EXPECT_TRUE (outcome.errors.empty()) << outcome.summary();
}

INSTANTIATE_TEST_SUITE_P (Vst3Host, Vst3ParentDestroyed,
                          ::testing::Values (DestroyCase { "RightAfterAttach", Moment::rightAfterAttach },
                                             DestroyCase { "WhilePainting", Moment::whilePainting },
                                             DestroyCase { "WhileResizing", Moment::whileResizing },
                                             DestroyCase { "WhilePropertyChanges", Moment::whilePropertyChanges }),
                          [] (const auto& test) { return std::string (test.param.name); });
} // namespace
