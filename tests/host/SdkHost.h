#pragma once

// A host built on the SDK's interfaces alone, as hosts not built on the framework
// are: it opens the module through its factory, makes the component and the
// controller, runs the plug-in's events from a run loop of its own, and gives the
// editor an X window made with the client library loaded at run time.

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/gui/iplugviewcontentscalesupport.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#pragma GCC diagnostic pop

#include "host/OpenedModule.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace sdkhost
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
    decltype (&XQueryTree) queryTree = find<decltype (&XQueryTree)> ("XQueryTree");
    decltype (&XGetGeometry) getGeometry = find<decltype (&XGetGeometry)> ("XGetGeometry");
    decltype (&XFree) free = find<decltype (&XFree)> ("XFree");
    decltype (&XSendEvent) sendEvent = find<decltype (&XSendEvent)> ("XSendEvent");

    bool complete() const
    {
        return openDisplay != nullptr && closeDisplay != nullptr && rootWindow != nullptr && createWindow != nullptr
               && mapWindow != nullptr && unmapWindow != nullptr && resizeWindow != nullptr && destroyWindow != nullptr
               && sync != nullptr && setErrorHandler != nullptr && queryTree != nullptr && getGeometry != nullptr
               && free != nullptr && sendEvent != nullptr;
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

/** How the host answers a view that asks for a size. */
enum class ResizeKind
{
    alwaysTellsTheView, // resizes its window and tells the view the size
    comparesWithTheView // only when the size differs from the view's: it resizes its window, then
                        // tells the view the size unless the view has it by then (the SDK's editor host)
};

/** The host's window frame and run loop: the plug-in registers its descriptors
    and timers here, and the test runs them on its own thread as a host's event
    loop would. */
class HostFrame final : public IPlugFrame, public Linux::IRunLoop
{
public:
    HostFrame (const XClient& x, Display* d, Window w, RunLoopKind k = RunLoopKind::dropsEveryEntry,
               ResizeKind r = ResizeKind::alwaysTellsTheView)
        : client (x), display (d), window (w), kind (k), resizing (r)
    {
    }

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
        addRef();
        return kResultOk;
    }
    // The frame lives on the test's stack, longer than the view; the references the
    // plug-in takes and gives back are counted (the host's own is the first).
    uint32 PLUGIN_API addRef() override { return (uint32) ++references + 1; }
    uint32 PLUGIN_API release() override { return (uint32) --references + 1; }

    /** The references to the frame or its run loop the plug-in holds now. */
    int referencesHeld() const { return references.load(); }

    /** The descriptors the plug-in has registered with the run loop now. */
    size_t registeredDescriptors() const { return handlers.size(); }

    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* size) override
    {
        if (view == nullptr || size == nullptr)
            return kInvalidArgument;
        lastResize = *size;
        ++resizes;
        if (resizing == ResizeKind::comparesWithTheView && viewHas (*view, *size))
            return kResultTrue;
        client.resizeWindow (display, window, (unsigned) size->getWidth(), (unsigned) size->getHeight());
        client.sync (display, False);
        if (resizing == ResizeKind::comparesWithTheView && viewHas (*view, *size))
            return kResultTrue;
        return view->onSize (size);
    }

    /** Whether the view reports the size as its own. */
    static bool viewHas (IPlugView& view, const ViewRect& size)
    {
        ViewRect own;
        return view.getSize (&own) == kResultTrue && own.getWidth() == size.getWidth()
               && own.getHeight() == size.getHeight();
    }

    /** How often the plug-in asked the host to resize its window, and the last size it asked for. */
    int resizesAsked() const { return resizes; }
    ViewRect lastResizeAsked() const { return lastResize; }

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
    const ResizeKind resizing;
    std::vector<Handler> handlers;
    std::vector<Timer> timers;
    std::atomic<int> references { 0 };
    int resizes = 0;
    ViewRect lastResize;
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
/** The bounds of a window in its parent, as the server has them; empty when it has none. */
inline juce::Rectangle<int> windowBounds (const XClient& client, Display* display, Window w)
{
    Window root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (client.getGeometry (display, w, &root, &x, &y, &width, &height, &border, &depth) == 0)
        return {};
    return { x, y, (int) width, (int) height };
}

/** The innermost window under a host's window, taking the largest child at each level
    (the embedding window, then the view's), as the server has it. */
inline juce::Rectangle<int> innermostWindowBounds (const XClient& client, Display* display, Window window)
{
    for (;;)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (client.queryTree (display, window, &root, &parent, &children, &count) == 0 || children == nullptr)
            break;
        Window largest = 0;
        int largestArea = 1; // a window of one pixel is none to look into
        for (unsigned int i = 0; i < count; ++i)
        {
            const auto b = windowBounds (client, display, children[i]);
            if (b.getWidth() * b.getHeight() > largestArea)
            {
                largest = children[i];
                largestArea = b.getWidth() * b.getHeight();
            }
        }
        client.free (children);
        if (largest == 0)
            break;
        window = largest;
    }
    return windowBounds (client, display, window);
}

//==============================================================================
/** A mapped window of the host, on a connection of its own, for a view to attach to. */
class HostWindow
{
public:
    HostWindow (const XClient& x, unsigned width, unsigned height) : client (x)
    {
        if (! client.complete())
            return;
        display = client.openDisplay (nullptr);
        if (display == nullptr)
            return;
        window = client.createWindow (display, client.rootWindow (display), 0, 0, width, height, 0, 0, 0);
        client.mapWindow (display, window);
        client.sync (display, False);
    }

    ~HostWindow()
    {
        if (display == nullptr)
            return;
        client.destroyWindow (display, window);
        client.sync (display, False);
        client.closeDisplay (display);
    }

    HostWindow (const HostWindow&) = delete;
    HostWindow& operator= (const HostWindow&) = delete;

    bool valid() const { return display != nullptr; }

    /** Resizes the window, as a host does before it tells the view its new size. */
    void resize (int width, int height)
    {
        client.resizeWindow (display, window, (unsigned) width, (unsigned) height);
        client.sync (display, False);
    }

    Display* getDisplay() const { return display; }
    Window get() const { return window; }
    void* parent() const { return reinterpret_cast<void*> (window); }

    /** The size of the window, as the server has it. */
    juce::Rectangle<int> bounds() const { return boundsOf (window); }

    /** The view's own window inside the host's (its first child), as the server has it;
        empty when there is none. */
    juce::Rectangle<int> viewBounds() const
    {
        const auto view = viewWindow();
        return view != 0 ? boundsOf (view) : juce::Rectangle<int>();
    }

    /** A click of the first button on the view's window, at a point in it, as the server
        would deliver it to the view. */
    void click (juce::Point<int> at)
    {
        const auto view = viewWindow();
        if (view == 0)
            return;
        for (const int type : { ButtonPress, ButtonRelease })
        {
            XEvent e {};
            e.xbutton.type = type;
            e.xbutton.display = display;
            e.xbutton.window = view;
            e.xbutton.root = client.rootWindow (display);
            e.xbutton.x = at.x;
            e.xbutton.y = at.y;
            e.xbutton.button = Button1;
            e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            e.xbutton.same_screen = True;
            client.sendEvent (display, view, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
        }
        client.sync (display, False);
    }

private:
    Window viewWindow() const
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (client.queryTree (display, window, &root, &parent, &children, &count) == 0 || children == nullptr)
            return 0;
        const auto first = count > 0 ? children[0] : Window (0);
        client.free (children);
        return first;
    }

    juce::Rectangle<int> boundsOf (Window w) const { return windowBounds (client, display, w); }

    const XClient& client;
    Display* display = nullptr;
    Window window = 0;
};
//==============================================================================
/** The editor's view as a host holds it: made by the controller, attached to a
    host window through a frame, and on leaving removed, its frame cleared and
    released, in the order hosts use most. */
class EmbeddedView
{
public:
    explicit EmbeddedView (Vst::IEditController* controller)
    {
        if (controller != nullptr)
            view = controller->createView (Vst::ViewType::kEditor);
    }

    ~EmbeddedView()
    {
        if (view == nullptr)
            return;
        if (attachedOnce)
            view->removed();
        view->setFrame (nullptr);
        view->release();
    }

    EmbeddedView (const EmbeddedView&) = delete;
    EmbeddedView& operator= (const EmbeddedView&) = delete;

    bool exists() const { return view != nullptr; }
    IPlugView& get() const { return *view; }
    IPlugView* operator->() const { return view; }

    /** Gives the view the frame and attaches it to the window; true when both are taken. */
    bool attach (IPlugFrame& frame, const HostWindow& window)
    {
        attachedOnce = view->setFrame (&frame) == kResultOk
                       && view->attached (window.parent(), kPlatformTypeX11EmbedWindowID) == kResultTrue;
        return attachedOnce;
    }

private:
    IPlugView* view = nullptr;
    bool attachedOnce = false;
};
} // namespace sdkhost
