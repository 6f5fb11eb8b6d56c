#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace t618::gui
{
/** Every edit the display makes to a host parameter, inside a change gesture: a
    drag opens one gesture per touched parameter and keeps it until the release;
    any other single change is wrapped in a gesture of its own. A missing
    parameter or a non-finite value changes nothing. */
class ParameterGestures
{
public:
    explicit ParameterGestures (juce::AudioProcessorValueTreeState& tree);
    ~ParameterGestures();

    /** The parameter's plain value, 0 when there is no such parameter. */
    float getRawValue (const juce::String& id) const;
    bool exists (const juce::String& id) const;
    /** The plain range of the parameter (0..1 when missing). */
    juce::NormalisableRange<float> getRange (const juce::String& id) const;

    void beginGesture (const juce::String& id);
    void endGestures();
    void setParameter (const juce::String& id, float plainValue);

    bool isOpen (const juce::String& id) const;
    int getOpenCount() const noexcept { return (int) openGestures.size(); }

private:
    juce::AudioProcessorValueTreeState& tree;
    std::vector<juce::RangedAudioParameter*> openGestures;

    JUCE_DECLARE_NON_COPYABLE (ParameterGestures)
};
} // namespace t618::gui
