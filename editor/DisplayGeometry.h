#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace t618::gui
{
/** Used when the framework knows no display at all. */
inline const juce::Rectangle<int> fallbackDisplayArea { 0, 0, 1920, 1080 };

/** Whether the component and all its parents are visible and it sits in a window.
    Unlike juce::Component::isShowing it asks the window system nothing, so it is
    safe while a host builds or tears down the window around it. */
bool isInVisibleWindow (const juce::Component& component);

/** The user area (without task bars) of the display the component is on: the one
    holding its screen bounds while it shows in a window, else the one under the
    mouse, else the main display, else fallbackDisplayArea. */
juce::Rectangle<int> getDisplayUserArea (const juce::Component& component);

/** The scale the host set on the component (the square root of its transform's
    determinant), at least 0.1; 1 when none was set. */
float getDesktopScale (const juce::Component& component);
} // namespace t618::gui
