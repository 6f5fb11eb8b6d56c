#include "panel/RealtimeModifiers.h"

#include <dlfcn.h>

namespace t618::gui
{
namespace
{
/** A connection of our own to the X server, through the client library loaded at
    run time, used only to ask where the pointer is and what is held. */
class X11PointerQuery
{
public:
    X11PointerQuery()
    {
        library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr)
            return;
        openDisplay = (OpenDisplay) dlsym (library, "XOpenDisplay");
        closeDisplay = (CloseDisplay) dlsym (library, "XCloseDisplay");
        rootWindow = (RootWindow) dlsym (library, "XDefaultRootWindow");
        xQueryPointer = (QueryPointer) dlsym (library, "XQueryPointer");
        if (openDisplay != nullptr && closeDisplay != nullptr && rootWindow != nullptr && xQueryPointer != nullptr)
            display = openDisplay (nullptr);
    }

    ~X11PointerQuery()
    {
        if (display != nullptr)
            closeDisplay (display);
        // The library stays loaded: the framework holds it too.
    }

    /** The X modifier mask and the pointer's position on the root window, or false
        without a server. */
    bool read (unsigned int& mask, int& rootX, int& rootY) const
    {
        if (display == nullptr)
            return false;
        unsigned long root = 0, child = 0;
        int x = 0, y = 0;
        ++roundTrips;
        return xQueryPointer (display, rootWindow (display), &root, &child, &rootX, &rootY, &x, &y, &mask) != 0;
    }

    // The X protocol's modifier and button bits.
    static constexpr unsigned int shiftMask = 1u << 0, controlMask = 1u << 2, altMask = 1u << 3;
    static constexpr unsigned int button1Mask = 1u << 8, button2Mask = 1u << 9, button3Mask = 1u << 10;

    mutable int roundTrips = 0;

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
    QueryPointer xQueryPointer = nullptr;
};

const X11PointerQuery& query()
{
    static const X11PointerQuery instance;
    return instance;
}
} // namespace

PointerNow queryPointer()
{
    unsigned int mask = 0;
    int rootX = 0, rootY = 0;
    if (! query().read (mask, rootX, rootY))
        return { juce::ModifierKeys::currentModifiers, std::nullopt };

    int flags = 0;
    const std::pair<unsigned int, int> bits[] = {
        { X11PointerQuery::shiftMask, juce::ModifierKeys::shiftModifier },
        { X11PointerQuery::controlMask, juce::ModifierKeys::ctrlModifier },
        { X11PointerQuery::altMask, juce::ModifierKeys::altModifier },
        { X11PointerQuery::button1Mask, juce::ModifierKeys::leftButtonModifier },
        { X11PointerQuery::button2Mask, juce::ModifierKeys::middleButtonModifier },
        { X11PointerQuery::button3Mask, juce::ModifierKeys::rightButtonModifier },
    };
    for (const auto& [x11, ours] : bits)
        if ((mask & x11) != 0)
            flags |= ours;

    // The server's pixels to the framework's screen coordinates, as the framework converts its own.
    auto& desktop = juce::Desktop::getInstance();
    auto position = desktop.getDisplays().physicalToLogical (juce::Point<float> ((float) rootX, (float) rootY));
    if (const auto scale = desktop.getGlobalScaleFactor(); scale != 1.0f)
        position /= scale;
    return { juce::ModifierKeys (flags), position };
}

juce::ModifierKeys realtimeModifiers()
{
    return queryPointer().modifiers;
}

int pointerRoundTrips()
{
    return query().roundTrips;
}
} // namespace t618::gui
