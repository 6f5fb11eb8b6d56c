// The module's entry point: the factory function the framework's VST 3 client
// calls. It sits at the top of the build and hands the processor the editor it
// is shown by, so the processor below never includes the GUI.

#include "core/PluginProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // Until the editor shell exists, the framework's generic editor moves every parameter.
    return new t618::core::PluginProcessor();
}
