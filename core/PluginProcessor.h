#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "core/MessageThreadHold.h"
#include "dsp/RateContext.h"
#include "dsp/SubProcessor.h"
#include "model/PresetData.h"

#include <atomic>
#include <functional>
#include <mutex>

namespace t618::core
{
/** The plug-in instance the host creates for each insert. */
class PluginProcessor : public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener,
                        public juce::MultiTimer
{
public:
    /** Makes the editor the host asks for; the module's entry point hands in the
        real one, so the processor never includes the GUI above it. */
    using EditorFactory = std::function<juce::AudioProcessorEditor*(PluginProcessor&)>;

    explicit PluginProcessor (EditorFactory editorFactory = {});
    ~PluginProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    bool supportsDoublePrecisionProcessing() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypassParameter; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    /** The one program; hosts list it, and an empty name shows as a blank entry. */
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void timerCallback (int timerID) override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    //==============================================================================
    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return parameters; }
    dsp::SubProcessor& getMainChain() noexcept { return mainChain; }
    dsp::SubProcessor& getIirChain() noexcept { return iirChain; }
    const juce::StringArray& getParameterIds() const noexcept { return parameterIds; }

    /** The live state as a preset record (every parameter but "Dump Info", and the extras). */
    PresetData capturePresetData (const juce::String& name, const juce::String& note) const;

    /** The value of the first EXTRA child of the session state with that id, or empty. */
    juce::String getExtraValue (const juce::String& id) const;

    /** The processor's channel mode; this system has no channel roles. */
    int getChannelMode() const noexcept { return 0; }

    //==============================================================================
    enum TimerIds
    {
        meterTimer = 3,
        leftReleaseTimer = 4,
        rightReleaseTimer = 5,
        housekeepingTimer = 6,
        curveFollowUpTimer = 7
    };

    static constexpr int housekeepingPeriodMs = 40;

    //==============================================================================
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

private:
    // First member, so it is released after every other member has gone.
    MessageThreadHold messageThreadHold;

public:
    int lastPreparedBlockSize = 0;
    double lastPreparedSampleRate = 0.0;

    std::recursive_mutex ProcessorMutex;

    dsp::RateContext stkContext;

private:
    dsp::SubProcessor mainChain { stkContext, "main" };
    dsp::SubProcessor iirChain { stkContext, "iir" };

public:
    static constexpr float editorDesignWidth = 372.0f;

private:
    juce::StringArray parameterIds;

public:
    juce::String wrapperName, osName, previousVersion;

    mutable juce::CriticalSection StateMutex;
    juce::String pendingNotice; // guarded by StateMutex

    std::recursive_mutex DisplayMutex;

private:
    juce::AudioProcessorValueTreeState parameters;

public:
    juce::AudioParameterBool* bypassParameter = nullptr;
    std::atomic<bool> stateChangedFlag { false };

    std::atomic<double> guiSampleRate { 44100.0 };
    std::atomic<int> irReady { 0 };

    std::atomic<juce::uint32> lastBlockStartMs { 0 }, blockDurationMs { 0 };

    juce::dsp::ProcessSpec preparedSpec { 44100.0, 512, 2 };

    std::atomic<bool> curveRefreshRequested { false }, reprepareRequested { false }, iirCopyPending { false },
        curveFollowUpPending { false };
    std::atomic<int> curveFollowUpCount { 0 };
    std::atomic<juce::uint64> badParameterMask { 0 };

    std::atomic<bool> hostBypassed { false };

    /** True after a preparation with a usable rate and block size succeeded. */
    std::atomic<bool> preparedOk { false };

private:
    EditorFactory makeEditor;
    juce::AudioBuffer<double> doubleScratch;

    void housekeepingTick();
    void writeFactoryDefaultIfMissing();
    void prepareChains (double sampleRate, int blockSize);

    // Audio callbacks, in a float and a double form each.
    template <typename Sample>
    void processBlockSafely (juce::AudioBuffer<Sample>& buffer);
    template <typename Sample>
    void processInChunks (juce::AudioBuffer<Sample>& buffer);
    void processChain (juce::AudioBuffer<double>& slice);
    void processChain (juce::AudioBuffer<float>& slice);
    void stampBlockTime (int numSamples);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};

} // namespace t618::core
