/*
 * Supplies the real clock, mouse state and file manager as lambdas that capture nothing, so each
 * call asks afresh and the returned struct can be copied freely.
 */
#include "browser/BrowserEnvironment.h"

#include "look/DesktopLauncher.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace t618::gui
{
BrowserEnvironment BrowserEnvironment::real()
{
    BrowserEnvironment environment;
    environment.millisecondCounter = [] { return juce::Time::getMillisecondCounter(); };
    environment.isMouseButtonDown = []
    { return juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown(); };
    environment.openFolder = [] (const juce::File& folder) { return openInFileManager (folder); };
    return environment;
}
} // namespace t618::gui
