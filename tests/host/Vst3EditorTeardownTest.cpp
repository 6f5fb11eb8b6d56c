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
// The test is such a host: it opens the module through its factory, makes the
// component and the controller, runs the plug-in's events from a run loop of its
// own, and gives the editor an X window made with the client library loaded at
// run time. Every X error in the process is recorded and fails the test.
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

#include <juce_core/juce_core.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#pragma GCC diagnostic pop

#include "common/X11Atoms.h"
#include "host/OpenedModule.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <ostream>
#include <vector>

namespace
{
using namespace Steinberg;

//==============================================================================
/** The X client library's calls the host makes, loaded at run time. */
struct XClient
{
    void* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

    template <typename Function>
    Function find (const char* name) const
    {
        return library != nullptr ? reinterpret_cast<Function> (dlsym (library, name)) : nullptr;
    }

    decltype (&XOpenDisplay) openDisplay = find<decltype (&XOpenDisplay)> ("XOpenDisplay");
    decltype (&XCloseDisplay) closeDisplay = find<decltype (&XCloseDisplay)> ("XCloseDisplay");
    decltype (&XDefaultRootWindow) rootWindow = find<decltype (&XDefaultRootWindow)> ("XDefaultRootWindow");
    decltype (&XCreateSimpleWindow) createWindow = find<decltype (&XCreateSimpleWindow)> ("XCreateSimpleWindow");
    decltype (&XMapWindow) mapWindow = find<decltype (&XMapWindow)> ("XMapWindow");
    decltype (&XUnmapWindow) unmapWindow = find<decltype (&XUnmapWindow)> ("XUnmapWindow");
    decltype (&XResizeWindow) resizeWindow = find<decltype (&XResizeWindow)> ("XResizeWindow");
    decltype (&XDestroyWindow) destroyWindow = find<decltype (&XDestroyWindow)> ("XDestroyWindow");
    decltype (&XSync) sync = find<decltype (&XSync)> ("XSync");
    decltype (&XSetErrorHandler) setErrorHandler = find<decltype (&XSetErrorHandler)> ("XSetErrorHandler");

    bool complete() const
    {
        return openDisplay != nullptr && closeDisplay != nullptr && rootWindow != nullptr && createWindow != nullptr
               && mapWindow != nullptr && unmapWindow != nullptr && resizeWindow != nullptr && destroyWindow != nullptr
               && sync != nullptr && setErrorHandler != nullptr;
    }
};

/** Every X error of the process while it lives, from any connection (the error
    handler is the process's), in place of the handler that would end the host. */
class XErrorRecorder
{
public:
    explicit XErrorRecorder (const XClient& x) : client (x) { previous = client.setErrorHandler (record); }
    ~XErrorRecorder() { client.setErrorHandler (previous); }

    static std::vector<juce::String> errors()
    {
        const std::lock_guard<std::mutex> lock (mutex());
        return list();
    }

private:
    static int record (Display*, XErrorEvent* e)
    {
        const std::lock_guard<std::mutex> lock (mutex());
        list().push_back ("error " + juce::String ((int) e->error_code) + " of request "
                          + juce::String ((int) e->request_code) + " about 0x"
                          + juce::String::toHexString ((juce::int64) e->resourceid));
        return 0;
    }

    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }

    static std::vector<juce::String>& list()
    {
        static std::vector<juce::String> recorded;
        return recorded;
    }

    const XClient& client;
    XErrorHandler previous = nullptr;
};

//==============================================================================
/** How the host's run loop takes a handler away. */
enum class RunLoopKind
{
    dropsEveryEntry,     // every descriptor of the handler in one call (the framework's host, Ardour)
    dropsOneEntryPerCall // one descriptor per call, and no descriptor twice (the SDK's editor host)
};

/** The host's window frame and run loop: the plug-in registers its descriptors
    and timers here, and the test runs them on its own thread as a host's event
    loop would. */
class HostFrame final : public IPlugFrame, public Linux::IRunLoop
{
public:
    HostFrame (const XClient& x, Display* d, Window w, RunLoopKind k) : client (x), display (d), window (w), kind (k) {}

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, IPlugFrame_iid) || FUnknownPrivate::iidEqual (iid, FUnknown_iid))
            *obj = static_cast<IPlugFrame*> (this);
        else if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop_iid))
            *obj = static_cast<Linux::IRunLoop*> (this);
        else
        {
            *obj = nullptr;
            return kNoInterface;
        }
        return kResultOk;
    }
    // The frame lives on the test's stack, longer than the view.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* size) override
    {
        if (view == nullptr || size == nullptr)
            return kInvalidArgument;
        client.resizeWindow (display, window, (unsigned) size->getWidth(), (unsigned) size->getHeight());
        client.sync (display, False);
        return view->onSize (size);
    }

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        if (kind == RunLoopKind::dropsOneEntryPerCall
            && std::any_of (handlers.begin(), handlers.end(), [fd] (const auto& h) { return h.fd == fd; }))
            return kInvalidArgument;
        handlers.push_back ({ handler, fd });
        return kResultOk;
    }

    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        const auto isHandler = [handler] (const auto& h) { return h.handler == handler; };
        if (kind == RunLoopKind::dropsEveryEntry)
        {
            handlers.erase (std::remove_if (handlers.begin(), handlers.end(), isHandler), handlers.end());
            return kResultOk;
        }
        const auto entry = std::find_if (handlers.begin(), handlers.end(), isHandler);
        if (entry == handlers.end())
            return kResultFalse;
        handlers.erase (entry);
        return kResultOk;
    }

    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval ms) override
    {
        timers.push_back ({ handler, ms, now() + (double) ms });
        return kResultOk;
    }

    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        timers.erase (
            std::remove_if (timers.begin(), timers.end(), [handler] (const auto& t) { return t.handler == handler; }),
            timers.end());
        return kResultOk;
    }

    /** The descriptors still registered, forgotten: their handler may be gone, and
        the loop must not call it. */
    size_t takeRegistrations()
    {
        const auto count = handlers.size();
        handlers.clear();
        return count;
    }

    /** Runs the registered descriptors and timers for about ms milliseconds. */
    void run (int ms)
    {
        const double end = now() + ms;
        while (now() < end)
        {
            auto watched = handlers;
            std::vector<pollfd> fds;
            for (const auto& h : watched)
                fds.push_back ({ h.fd, POLLIN, 0 });
            ::poll (fds.data(), fds.size(), 1);
            for (size_t i = 0; i < fds.size(); ++i)
                if ((fds[i].revents & POLLIN) != 0 && isRegistered (watched[i]))
                    watched[i].handler->onFDIsSet (watched[i].fd);

            auto due = timers;
            for (auto& t : due)
                if (now() >= t.next && isRegistered (t.handler))
                {
                    for (auto& live : timers)
                        if (live.handler == t.handler)
                            live.next = now() + (double) live.period;
                    t.handler->onTimer();
                }
        }
    }

private:
    struct Handler
    {
        Linux::IEventHandler* handler;
        int fd;
    };
    struct Timer
    {
        Linux::ITimerHandler* handler;
        Linux::TimerInterval period;
        double next;
    };

    static double now() { return juce::Time::getMillisecondCounterHiRes(); }

    bool isRegistered (const Handler& h) const
    {
        return std::any_of (handlers.begin(), handlers.end(),
                            [&h] (const auto& live) { return live.handler == h.handler && live.fd == h.fd; });
    }

    bool isRegistered (Linux::ITimerHandler* handler) const
    {
        return std::any_of (timers.begin(), timers.end(), [handler] (const auto& t) { return t.handler == handler; });
    }

    const XClient& client;
    Display* display;
    Window window;
    const RunLoopKind kind;
    std::vector<Handler> handlers;
    std::vector<Timer> timers;
};

//==============================================================================
/** The plug-in as a host makes it from the factory: component and controller,
    initialised and connected. */
struct PluginObjects
{
    t618test::OpenedModule module;
    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;

    PluginObjects()
    {
        if (module.factory == nullptr)
            return;
        for (int i = 0; i < module.factory->countClasses(); ++i)
        {
            PClassInfo info {};
            if (module.factory->getClassInfo (i, &info) == kResultOk
                && std::string (info.category) == "Audio Module Class")
                module.factory->createInstance (info.cid, Vst::IComponent_iid, (void**) &component);
        }
        if (component == nullptr || component->initialize (nullptr) != kResultOk)
            return;
        TUID controllerId {};
        if (component->getControllerClassId (controllerId) != kResultOk
            || module.factory->createInstance (controllerId, Vst::IEditController_iid, (void**) &controller)
                   != kResultOk
            || controller->initialize (nullptr) != kResultOk)
            return;
        component->queryInterface (Vst::IConnectionPoint_iid, (void**) &componentPoint);
        controller->queryInterface (Vst::IConnectionPoint_iid, (void**) &controllerPoint);
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->connect (controllerPoint);
            controllerPoint->connect (componentPoint);
        }
    }

    ~PluginObjects()
    {
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }
        for (FUnknown* point : { (FUnknown*) componentPoint, (FUnknown*) controllerPoint })
            if (point != nullptr)
                point->release();
        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }
        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
    }

    bool ready() const { return controllerPoint != nullptr && componentPoint != nullptr; }
};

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
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "no X display (run under xvfb-run)";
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
