/*
 * Fills the editor's table of questions with functions that ask JUCE and the platform helpers at
 * the time of the call; the processor is read once, for its wrapper type, and no function keeps a
 * reference to it.
 */
#include "editor/EditorEnvironment.h"

#include "editor/DisplayGeometry.h"
#include "editor/HostDetection.h"
#include "editor/X11Viewability.h"

namespace t618::gui
{
EditorEnvironment EditorEnvironment::real (const juce::AudioProcessor& processor)
{
    EditorEnvironment env;
    env.millisecondCounter = [] { return juce::Time::getMillisecondCounter(); };
    env.highResolutionMs = [] { return juce::Time::getMillisecondCounterHiRes(); };
    env.isMouseButtonDown = [] { return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(); };
    env.componentUnderMouse = [] (juce::Component& window) -> juce::Component*
    {
        auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
        // The desktop can report a component of some other window in the same process, so anything
        // that is not this window or inside it becomes null.
        return under != nullptr && (under == &window || window.isParentOf (under)) ? under : nullptr;
    };
    env.displayUserArea = [] (const juce::Component& c) { return getDisplayUserArea (c); };
    env.isWindowViewable = [] (juce::Component& c) { return isEditorWindowViewable (c); };
    env.hostPath = [] { return getHostPath(); };
    env.vst3Module = processor.wrapperType == juce::AudioProcessor::wrapperType_VST3;
    return env;
}
} // namespace t618::gui
