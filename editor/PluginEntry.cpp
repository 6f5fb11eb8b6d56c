// The module's entry point: the factory function the framework's VST 3 client
// calls. It sits at the top of the build and hands the processor the editor it
// is shown by, so the processor below never includes the GUI.

#include "core/PluginProcessor.h"
#include "editor/PluginEditor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new t618::core::PluginProcessor ([] (t618::core::PluginProcessor& processor) -> juce::AudioProcessorEditor*
                                            { return new t618::gui::PluginEditor (processor.getEditorParts()); });
}
