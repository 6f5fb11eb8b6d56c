#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "dsp/RateContext.h"

#include <array>
#include <atomic>

/** One signal chain: "main" is the audio path, "iir" the twin measured for the EQ curve.

    Every chain keeps its own copy of the parameter values. Other threads hand
    values in by id through setParameter(), which stores the value atomically and
    then raises its group's change flag (value before flag, so whoever clears the
    flag sees the value); the thread that runs the chain applies flagged groups at
    the start of its next block.
*/
class SubProcessor
{
public:
    SubProcessor (t618::RateContext& rateContext, const juce::String& chainName);
    ~SubProcessor();

    const juce::String& getName() const noexcept { return name; }
    bool isMain() const noexcept { return main; }

    //==============================================================================
    void bindSmoothedParameters (juce::AudioProcessorValueTreeState& tree);
    void prepare (int blockSize, int numChannels, double sampleRate);
    void process (juce::AudioBuffer<double>& buffer);
    void applyChangedParameters (bool immediate);
    int getLatencySamples() const noexcept { return latencySamples.load(); }

    //==============================================================================
    /** Stores a parameter value by id and raises its change flag; unknown ids change nothing. */
    void setParameter (const juce::String& id, float value);

    /** The chain's stored value for a parameter id, or nullptr for an id it does not keep. */
    juce::Atomic<float>* getStoredValue (const juce::String& id) noexcept;

    void setBandGain (int band, float value);

    //==============================================================================
    enum Flag
    {
        flagBandOn0 = 0,            // + band (0..3)
        flagBandFreq0 = 4,          // + band
        flagBandGain0 = 8,          // + band
        flagBandShape0 = 12,        // + band
        flagDualMono = 16,
        flagVoicing,
        flagHighPass,
        flagLowPass,
        flagLowShelfFreq,
        flagLowShelfGain,
        flagHighShelfFreq,
        flagHighShelfGain,
        flagMix,
        flagStructure,
        numFlags
    };

    /** Reads and clears a change flag in one step. */
    bool takeFlag (int flag) noexcept { return changeFlags[(size_t) flag].exchange (0) != 0; }
    bool peekFlag (int flag) const noexcept { return changeFlags[(size_t) flag].load() != 0; }

    //==============================================================================
    // Stored parameter values (plain values, never normalised or clamped here).
    juce::Atomic<float> bypass { 0.0f }, bypassForAnalyser { 0.0f };
    juce::Atomic<float> polarity { 0.0f }, oversampling { 0.0f };
    std::array<juce::Atomic<float>, 4> bandStepped, bandOn, bandFreq, bandGain, bandShape;
    juce::Atomic<float> hammer { 0.0f }, voicing { 0.0f };
    juce::Atomic<float> hpOn { 1.0f }, hpStep { 0.0f }, lpOn { 1.0f }, lpStep { 8.0f };
    juce::Atomic<float> tremorGain { 0.0f }, mainOut { 0.0f }, trimOut { 0.0f };
    juce::Atomic<float> txEmu { 0.0f };
    juce::Atomic<float> lowShelfOn { 1.0f }, lowShelfFreq { 100.0f }, lowShelfGain { 0.0f };
    juce::Atomic<float> highShelfOn { 1.0f }, highShelfFreq { 10000.0f }, highShelfGain { 0.0f };
    juce::Atomic<float> mix { 0.0f }, dualMono { 0.0f }, hpfPosition { 1.0f };
    /** Default of the "Dump Info" switch; the chain never acts on it. */
    juce::Atomic<float> infoDump { 0.0f };

    /** Band gains as the bands apply them, after the hunting mode. */
    std::array<juce::Atomic<float>, 4> effectiveGain;

    static constexpr float voicingMin = -100.0f, voicingMax = 100.0f;

    //==============================================================================
    // Values written or read directly by the GUI and the core.
    static constexpr int numEngageFlags = 21;
    static const std::array<const juce::String*, numEngageFlags>& engageFlagIds();
    std::array<std::atomic<int>, numEngageFlags> engageFlags;
    /** Writes the engage flag of a control id; returns false for an id without one. */
    bool setSectionEngaged (const juce::String& controlId, bool engaged);

    std::atomic<int> huntingBand { 0 };
    std::atomic<int> huntingMode { 2 };
    std::atomic<int> soloBand { -1 };
    std::atomic<int> soloAlone { 0 };
    std::atomic<float> opAmpPeakDb { -100.0f };
    std::atomic<int> rampRequest { 0 };

    /** The processor's host-bypass flag; nothing in this module sets it. */
    void setHostBypassFlag (const std::atomic<bool>* flag) noexcept { hostBypassed = flag; }

private:
    t618::RateContext& rates;
    const juce::String name;
    const bool main;
    const std::atomic<bool>* hostBypassed = nullptr;
    std::atomic<int> latencySamples { 0 };

    std::array<std::atomic<unsigned char>, numFlags> changeFlags;

    void raise (int flag) noexcept { changeFlags[(size_t) flag].store (1); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubProcessor)
};
