/*
 * Turns each finite normalised value into 0 or 1 at the threshold 0.5, and leaves the text in both
 * directions to the functions taken from the attributes.
 */
#include "core/SwitchParameter.h"

#include <cmath>

namespace t618::core
{
SwitchParameter::SwitchParameter (const juce::ParameterID& id, const juce::String& parameterName, bool defaultState,
                                  const juce::AudioParameterBoolAttributes& attributes)
    : juce::RangedAudioParameter (id, parameterName, attributes.getAudioProcessorParameterWithIDAttributes()),
      defaultValue (defaultState ? 1.0f : 0.0f),
      value (defaultValue),
      textOf (attributes.getStringFromValueFunction()),
      stateOf (attributes.getValueFromStringFunction())
{
    jassert (textOf != nullptr && stateOf != nullptr);
}

void SwitchParameter::setValue (float newValue)
{
    // NaN fails every comparison, so the threshold below would turn it into a plain off.
    if (! std::isfinite (newValue))
    {
        value.store (newValue);
        return;
    }
    const float state = newValue >= 0.5f ? 1.0f : 0.0f;
    value.store (state);
    // 0.74 stores 1 and sets the flag, 1.0 stores 1 without it. The state goes in first, so
    // whoever takes the flag finds it there.
    if (state != newValue)
        sentBetween.store (true);
}

juce::String SwitchParameter::getText (float normalised, int maximumLength) const
{
    return textOf (normalised >= 0.5f, maximumLength);
}

float SwitchParameter::getValueForText (const juce::String& text) const
{
    return stateOf (text) ? 1.0f : 0.0f;
}
} // namespace t618::core
