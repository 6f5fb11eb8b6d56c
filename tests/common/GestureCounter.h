#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace t618test
{
/** Counts the host gestures a processor's parameters begin. */
struct GestureCounter : juce::AudioProcessorListener
{
    int gestures = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
};
} // namespace t618test
