#pragma once

// Under a bare X server (Xvfb, no window manager) the atoms a window manager would
// create do not exist, and the framework then sends requests naming atom 0. This
// creates them once for the test process, through the client library loaded at
// run time, and keeps the connection open so the server does not reset.

#include <dlfcn.h>

#include <initializer_list>

namespace t618test
{
inline void ensureWindowManagerAtoms()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    void* lib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (lib == nullptr)
        return;

    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    using Flush = int (*) (void*);
    auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (lib, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom> (dlsym (lib, "XInternAtom"));
    auto flush = reinterpret_cast<Flush> (dlsym (lib, "XFlush"));
    if (openDisplay == nullptr || internAtom == nullptr || flush == nullptr)
        return;

    void* display = openDisplay (nullptr);
    if (display == nullptr)
        return;

    for (const char* name : { "WM_PROTOCOLS",
                              "WM_TAKE_FOCUS",
                              "WM_DELETE_WINDOW",
                              "_NET_WM_PING",
                              "WM_CHANGE_STATE",
                              "WM_STATE",
                              "_NET_WM_WINDOW_TYPE",
                              "_NET_WM_STATE",
                              "_NET_WM_STATE_HIDDEN",
                              "_NET_WM_STATE_FULLSCREEN",
                              "_NET_FRAME_EXTENTS",
                              "_NET_WORKAREA",
                              "_MOTIF_WM_HINTS",
                              "_NET_WM_ALLOWED_ACTIONS",
                              "_NET_WM_WINDOW_TYPE_NORMAL",
                              "_NET_WM_WINDOW_TYPE_COMBO",
                              "_NET_WM_ACTION_MOVE",
                              "_NET_WM_ACTION_RESIZE",
                              "_NET_WM_ACTION_CLOSE",
                              "_NET_WM_ACTION_MINIMIZE",
                              "_NET_WM_ACTION_FULLSCREEN" })
        internAtom (display, name, 0);
    flush (display);
    // The connection stays open for the life of the process.
}
} // namespace t618test
