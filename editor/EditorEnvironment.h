#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace t618::gui
{
/** What the editor asks of the machine and the host: the clocks, the mouse, the
    display it is on, whether its window can be seen and the host's program. The
    real one asks JUCE, X11 and the process; tests hand in their own, so every
    rule of the window can be driven headless. The mouse answers come from the
    events the framework delivered, never from a round trip to the X server: the
    editor asks them many times a second. */
struct EditorEnvironment
{
    std::function<juce::uint32()> millisecondCounter;
    std::function<double()> highResolutionMs;
    /** Whether a mouse button is held, as the framework last saw it on our windows. */
    std::function<bool()> isMouseButtonDown;
    /** The deepest component of a window under the pointer, or null when the pointer is not over it. */
    std::function<juce::Component*(juce::Component& window)> componentUnderMouse;
    /** The user area of the display a component is on. */
    std::function<juce::Rectangle<int> (const juce::Component&)> displayUserArea;
    std::function<bool (juce::Component&)> isWindowViewable;
    /** The host program's full path. */
    std::function<juce::String()> hostPath;
    /** The window lives in a VST 3 host (the module's only format). */
    bool vst3Module = false;

    /** The machine's own answers, for an editor of that processor. */
    static EditorEnvironment real (const juce::AudioProcessor& processor);
};
} // namespace t618::gui
