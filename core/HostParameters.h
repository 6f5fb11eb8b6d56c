#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "model/ParameterTable.h"

#include <memory>

namespace t618::core
{
/** A ranged parameter whose values are steps (a filter step, a band shape): hosts
    are told so, and draw and automate it in steps instead of as a continuous value. */
class SteppedParameter : public juce::AudioParameterFloat
{
public:
    using juce::AudioParameterFloat::AudioParameterFloat;

    bool isDiscrete() const override { return true; }
    // JUCE 7's float parameter reports the default step count whatever its
    // interval; the range's interval gives the steps.
    int getNumSteps() const override { return juce::RangedAudioParameter::getNumSteps(); }
};

/** The host parameter of a table row: a switch, a ranged value, or a stepped one,
    with the row's range, default and texts. linked is the stored value whose
    reading a band gain's text depends on (null for the other rows). */
std::unique_ptr<juce::RangedAudioParameter> makeHostParameter (const ParameterSpec& spec,
                                                               const juce::Atomic<float>* linked);
} // namespace t618::core
