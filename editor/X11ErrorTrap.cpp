#include "editor/X11ErrorTrap.h"

#include "editor/X11Viewability.h"

#include <juce_gui_basics/juce_gui_basics.h> // with the X headers (see the build), for the framework's connection

namespace t618::gui
{
namespace
{
int ignoreError (void*, void*)
{
    return 0;
}

/** The framework's X connection, or null where it has none (it is not opened for this). */
void* frameworkDisplay()
{
    auto* windows = juce::XWindowSystem::getInstanceWithoutCreating();
    return windows != nullptr ? windows->getDisplay() : nullptr;
}
} // namespace

X11ErrorTrap::X11ErrorTrap (Covers c) : covers (c), previous (X11Access::get().swapErrorHandler (ignoreError))
{
}

X11ErrorTrap::~X11ErrorTrap()
{
    if (covers == Covers::frameworkRequests)
        X11Access::get().sync (frameworkDisplay());
    X11Access::get().swapErrorHandler (previous);
}
} // namespace t618::gui
