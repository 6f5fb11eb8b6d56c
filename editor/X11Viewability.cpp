#include "editor/X11Viewability.h"

#include "editor/DisplayGeometry.h"

#include <X11/Xlib.h>

#include <dlfcn.h>

namespace t618::gui
{
namespace
{
template <typename Function>
void lookUp (void* library, const char* name, Function& target)
{
    target = reinterpret_cast<Function> (dlsym (library, name));
}
} // namespace

X11Access& X11Access::get()
{
    // A function-local static: set up once, thread-safely, and never released.
    static X11Access access;
    return access;
}

X11Access::X11Access()
{
    // Opened at run time so the module loads (and simply never pauses) where the
    // client library is missing; the handle stays open for the process's life.
    auto* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr)
        return;

    lookUp (library, "XOpenDisplay", openDisplay);
    lookUp (library, "XGetWindowAttributes", getWindowAttributes);
    lookUp (library, "XSetErrorHandler", setErrorHandler);
    lookUp (library, "XSync", syncConnection);

    if (openDisplay != nullptr && getWindowAttributes != nullptr)
        display = openDisplay (nullptr);
}

std::optional<bool> X11Access::isViewable (void* nativeWindow) const
{
    if (display == nullptr || nativeWindow == nullptr || getWindowAttributes == nullptr)
        return std::nullopt;

    XWindowAttributes attributes {};
    int status = 0;
    {
        // A window that went away between our asking and the server's answer is no
        // fault. The message thread makes every X call of the process's windows, so
        // the trap around this one round trip catches only its own error.
        const X11ErrorTrap trap;
        status = getWindowAttributes (display, (unsigned long) (juce::pointer_sized_uint) nativeWindow, &attributes);
    }
    if (status == 0)
        return std::nullopt;
    return attributes.map_state == IsViewable;
}

X11ErrorTrap::Handler X11Access::swapErrorHandler (X11ErrorTrap::Handler handler) const
{
    return setErrorHandler != nullptr ? setErrorHandler (handler) : nullptr;
}

void X11Access::sync (void* connection) const
{
    if (connection != nullptr && syncConnection != nullptr)
        syncConnection (connection, False);
}

bool isEditorWindowViewable (juce::Component& component)
{
    if (! isInVisibleWindow (component))
        return false;

    auto* peer = component.getPeer();
    const auto answer = X11Access::get().isViewable (peer != nullptr ? peer->getNativeHandle() : nullptr);
    return answer.value_or (true);
}
} // namespace t618::gui
