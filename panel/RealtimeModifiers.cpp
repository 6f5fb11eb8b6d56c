#include "panel/RealtimeModifiers.h"

#include <dlfcn.h>

namespace t618::gui
{
namespace
{
/** A connection of our own to the X server, through the client library loaded at
    run time, used only to ask which modifier keys are down. */
class X11KeyQuery
{
public:
    X11KeyQuery()
    {
        library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr)
            return;
        openDisplay = (OpenDisplay) dlsym (library, "XOpenDisplay");
        closeDisplay = (CloseDisplay) dlsym (library, "XCloseDisplay");
        rootWindow = (RootWindow) dlsym (library, "XDefaultRootWindow");
        queryPointer = (QueryPointer) dlsym (library, "XQueryPointer");
        if (openDisplay != nullptr && closeDisplay != nullptr && rootWindow != nullptr && queryPointer != nullptr)
            display = openDisplay (nullptr);
    }

    ~X11KeyQuery()
    {
        if (display != nullptr)
            closeDisplay (display);
        // The library stays loaded: the framework holds it too.
    }

    /** The X modifier mask, or false without a server. */
    bool readMask (unsigned int& mask) const
    {
        if (display == nullptr)
            return false;
        unsigned long root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        return queryPointer (display, rootWindow (display), &root, &child, &rootX, &rootY, &x, &y, &mask) != 0;
    }

    // The X protocol's modifier bits.
    static constexpr unsigned int shiftMask = 1u << 0, controlMask = 1u << 2, altMask = 1u << 3;

private:
    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*) (void*);
    using RootWindow = unsigned long (*) (void*);
    using QueryPointer = int (*) (void*, unsigned long, unsigned long*, unsigned long*, int*, int*, int*, int*,
                                  unsigned int*);

    void* library = nullptr;
    void* display = nullptr;
    OpenDisplay openDisplay = nullptr;
    CloseDisplay closeDisplay = nullptr;
    RootWindow rootWindow = nullptr;
    QueryPointer queryPointer = nullptr;
};
} // namespace

juce::ModifierKeys realtimeModifiers()
{
    const auto mods = juce::ComponentPeer::getCurrentModifiersRealtime();
    static const X11KeyQuery query;
    unsigned int mask = 0;
    if (! query.readMask (mask))
        return mods;

    int keys = 0;
    if ((mask & X11KeyQuery::shiftMask) != 0)
        keys |= juce::ModifierKeys::shiftModifier;
    if ((mask & X11KeyQuery::controlMask) != 0)
        keys |= juce::ModifierKeys::ctrlModifier;
    if ((mask & X11KeyQuery::altMask) != 0)
        keys |= juce::ModifierKeys::altModifier;
    const int keyFlags =
        juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier;
    return mods.withoutFlags (keyFlags).withFlags (keys);
}
} // namespace t618::gui
