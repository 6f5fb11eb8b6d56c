#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace t618::core
{
/** A host parameter with two states that holds only the state a value means.

    The framework's own switch keeps whatever normalised value the host sends (0.74
    for on) and hands it back to the host; here a value between the states takes the
    state it means and is noted, for the VST 3 wrapper passes no answer back while the
    host sets a value: the owner tells the host the state later (UntoldSwitchStates).
    A value that is not finite is kept, so that the processor's repair finds it.

    Threads: any thread sets and reads the value; only atomics, no lock. */
class SwitchParameter final : public juce::RangedAudioParameter
{
public:
    SwitchParameter (const juce::ParameterID& id, const juce::String& parameterName, bool defaultState,
                     const juce::AudioParameterBoolAttributes& attributes);

    bool get() const noexcept { return value.load() >= 0.5f; }
    /** Whether the host set a value between the states since it was last taken. */
    bool wasSentBetween() const noexcept { return sentBetween.load(); }
    bool takeSentBetween() noexcept { return sentBetween.exchange (false); }

    float getValue() const override { return value.load(); }
    void setValue (float newValue) override;
    float getDefaultValue() const override { return defaultValue; }
    int getNumSteps() const override { return 2; }
    bool isDiscrete() const override { return true; }
    bool isBoolean() const override { return true; }
    juce::String getText (float normalised, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

private:
    const juce::NormalisableRange<float> range { 0.0f, 1.0f, 1.0f };
    const float defaultValue;
    std::atomic<float> value;
    std::atomic<bool> sentBetween { false };
    const std::function<juce::String (bool, int)> textOf;
    const std::function<bool (const juce::String&)> stateOf;

    JUCE_DECLARE_NON_COPYABLE (SwitchParameter)
};
} // namespace t618::core
