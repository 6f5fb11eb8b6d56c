/*
 * Sends both forms of click to openWithDesktop, without calling the base class's handlers.
 */
#include "look/DesktopLink.h"

#include "look/DesktopLauncher.h"

namespace t618::gui
{
void DesktopLink::clicked()
{
    const auto address = getURL();
    // Passing true keeps the address's query parameters.
    if (! address.isEmpty())
        openWithDesktop (address.toString (true));
}
void DesktopLink::clicked (const juce::ModifierKeys&)
{
    clicked();
}
} // namespace t618::gui
