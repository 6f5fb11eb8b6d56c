#pragma once

#include "editor/X11ErrorTrap.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace t618::gui
{
/** Whether the component's window can be seen: false while it or a parent is
    hidden or it has no window; otherwise the X server's map state of its native
    window (viewable means the window and all its ancestors are mapped, so a
    minimised window is not). Without the X11 client library, a
    connection or a native window, or when the server cannot answer, a showing
    window counts as viewable. Message thread. */
bool isEditorWindowViewable (juce::Component& component);

/** The process's X11 entry points and connection, opened once at first use and
    kept for the life of the process; shared by every editor. */
class X11Access
{
public:
    static X11Access& get();

    /** IsViewable, or nullopt when the library, the connection or the answer is missing. */
    std::optional<bool> isViewable (void* nativeWindow) const;

    /** Makes handler the process's X error handler and answers the one it
        replaced; does nothing and answers null without the library. */
    X11ErrorTrap::Handler swapErrorHandler (X11ErrorTrap::Handler handler) const;

    /** Waits until the server has answered every request made so far on a
        connection (any of the process's); its errors go to the handler in place
        meanwhile. Does nothing without the library or a connection. */
    void sync (void* connection) const;

private:
    X11Access();

    using OpenDisplay = void* (*) (const char*);
    using GetWindowAttributes = int (*) (void*, unsigned long, void*);
    using SetErrorHandler = X11ErrorTrap::Handler (*) (X11ErrorTrap::Handler);
    using Sync = int (*) (void*, int);

    OpenDisplay openDisplay = nullptr;
    GetWindowAttributes getWindowAttributes = nullptr;
    SetErrorHandler setErrorHandler = nullptr;
    Sync syncConnection = nullptr;
    void* display = nullptr;
};
} // namespace t618::gui
