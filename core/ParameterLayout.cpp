// The 42 host parameters, built from the parameter table in its order.

#include "core/PluginProcessor.h"

#include "core/HostParameters.h"
#include "core/SignalChains.h"

namespace t618::core
{
juce::AudioProcessorValueTreeState::ParameterLayout PluginProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& spec : parameterTable())
    {
        // A band gain's text reads the main chain's stepped switch live.
        const auto* linked = spec.linked >= 0 ? &chains->getMain().controls.stored (spec.linked) : nullptr;
        layout.add (makeHostParameter (spec, linked));
    }
    return layout;
}
} // namespace t618::core
