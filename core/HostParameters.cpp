/*
 * Builds the host's parameter from a table row, its class chosen by the row's flags. The text
 * functions it installs run after the call has returned and go back to the row and to linked, so
 * both must outlive the parameter.
 */
#include "core/HostParameters.h"

#include "core/SwitchParameter.h"
#include "model/ParameterRange.h"

namespace t618::core
{
std::unique_ptr<juce::RangedAudioParameter> makeHostParameter (const ParameterSpec& spec,
                                                               const juce::Atomic<float>* linked)
{
    const auto* row = &spec;
    const juce::ParameterID id { *spec.id, 1 };

    if (spec.isToggle())
    {
        auto attributes =
            juce::AudioParameterBoolAttributes()
                .withStringFromValueFunction ([row] (bool v, int) { return parameterText (*row, v ? 1.0f : 0.0f); })
                .withValueFromStringFunction ([row] (const juce::String& t)
                                              { return parameterValueForText (*row, t) > 0.5f; });
        return std::make_unique<SwitchParameter> (id, spec.name, spec.defaultValue != 0.0f, attributes);
    }

    // linked is read at each conversion, not once here, so the text follows the stored value;
    // without it the reading passed on is 0.
    auto attributes =
        juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction ([row, linked] (float v, int)
                                          { return parameterText (*row, v, linked != nullptr ? linked->get() : 0.0f); })
            .withValueFromStringFunction ([row] (const juce::String& t) { return parameterValueForText (*row, t); });
    auto range = ParameterRange::make (spec.min, spec.max, spec.interval, spec.skew, spec.symmetricSkew);

    // Toggle rows have returned by now, so this flag only separates stepped values from continuous
    // ones.
    if (spec.discrete)
        return std::make_unique<SteppedParameter> (id, spec.name, range, spec.defaultValue, attributes);
    return std::make_unique<juce::AudioParameterFloat> (id, spec.name, range, spec.defaultValue, attributes);
}
} // namespace t618::core
