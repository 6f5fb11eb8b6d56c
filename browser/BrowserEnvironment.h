#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace t618::gui
{
/** What the browser asks of the machine: the millisecond counter its timers compare
    against, whether a mouse button is held, and the desktop's file manager. The
    real one asks the framework and the desktop; tests hand in their own clock,
    mouse and file manager. */
struct BrowserEnvironment
{
    std::function<juce::uint32()> millisecondCounter;
    /** Whether a mouse button is held now: a list selection made with one came from a press. */
    std::function<bool()> isMouseButtonDown;
    /** Shows a folder in the desktop's file manager, without a shell; false when that could not start. */
    std::function<bool (const juce::File&)> openFolder;

    static BrowserEnvironment real();
};
} // namespace t618::gui
