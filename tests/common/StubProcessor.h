/*
 * Answers the pure virtual functions of juce::AudioProcessor with fixed values and empty bodies,
 * so that the class can be instantiated and stand behind a value tree state, as in
 * TableParameters.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace t618test
{
/** A processor that does nothing, for tests that only need something to hold parameters. */
struct StubProcessor : juce::AudioProcessor
{
    // Empty bus properties: no audio inputs and no outputs.
    StubProcessor() : juce::AudioProcessor (BusesProperties()) {}

    const juce::String getName() const override { return "stub"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    // The using-declaration above keeps this overload from hiding the double one.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    // The framework expects at least one program, even of a processor without any.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace t618test
