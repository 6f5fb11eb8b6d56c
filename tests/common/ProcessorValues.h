#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "model/ParameterTable.h"

namespace t618test
{
/** A parameter's plain value as the processor (or a stand-in with its parameters) holds it. */
template <typename Instance>
float plainValue (Instance& p, const juce::String& id)
{
    return p.getValueTreeState().getRawParameterValue (id)->load();
}

/** Sets a parameter to a plain value as the host would (normalised, host told). */
template <typename Instance>
void setPlain (Instance& p, const juce::String& id, float plain)
{
    auto* r = p.getValueTreeState().getParameter (id);
    r->setValueNotifyingHost (r->convertTo0to1 (plain));
}

/** A parameter's default from the parameter table. */
inline float defaultOf (const juce::String& id)
{
    return t618::parameterSpec (t618::parameterIndex (id)).defaultValue;
}
} // namespace t618test
