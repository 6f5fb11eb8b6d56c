#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/API5500.h"
#include "dsp/BandFilter.h"
#include "dsp/DelayLine.h"
#include "dsp/EqBand.h"
#include "dsp/LinearRamp.h"
#include "dsp/MixStage.h"
#include "dsp/OversampledSection.h"
#include "dsp/RateContext.h"
#include "dsp/Saturation.h"
#include "dsp/SaturatorStages.h"
#include "dsp/SoloListenFilter.h"
#include "dsp/SteppedFilter.h"
#include "dsp/TransformerStages.h"
#include "dsp/Variation.h"

#include <array>
#include <atomic>
#include <memory>

namespace t618::dsp
{
/** One signal chain: "main" is the audio path, "iir" the twin measured for the EQ curve.

    Every chain keeps its own copy of the parameter values. Other threads hand
    values in by id through setParameter(), which stores the value atomically and
    then raises its group's change flag (value before flag, so whoever clears the
    flag sees the value); the thread that runs the chain applies flagged groups at
    the start of its next block.

    "iir" runs the same code with one channel, no smoothing, no random drift, no
    latency, no oversampling, mix, op-amp or solo-listen filter, and ramps that jump.
*/
class SubProcessor
{
public:
    SubProcessor (RateContext& rateContext, const juce::String& chainName);
    ~SubProcessor();

    const juce::String& getName() const noexcept { return name; }
    bool isMain() const noexcept { return main; }

    //==============================================================================
    void bindSmoothedParameters (juce::AudioProcessorValueTreeState& tree);
    void prepare (int blockSize, int numChannels, double sampleRate);
    void process (juce::AudioBuffer<double>& buffer);
    void applyChangedParameters (bool immediate);
    int getLatencySamples() const noexcept { return latencySamples.load(); }
    static int computeLatency (double sampleRate) { return computeChainLatency (sampleRate); }

    /** The chain's oversampling switches lock this while they swap oversamplers; the
        processor points "main" at its audio-callback lock so a switch never overlaps a block. */
    void setOversamplingLock (const juce::CriticalSection* lock) noexcept
    {
        oversamplingLock = lock != nullptr ? lock : &ownLock;
    }

    //==============================================================================
    /** Stores a parameter value by id and raises its change flag; unknown ids change nothing. */
    void setParameter (const juce::String& id, float value);

    /** The chain's stored value for a parameter id, or nullptr for an id it does not keep. */
    juce::Atomic<float>* getStoredValue (const juce::String& id) noexcept;

    void setBandGain (int band, float value);

    //==============================================================================
    enum Flag
    {
        flagBandOn0 = 0,     // + band (0..3)
        flagBandFreq0 = 4,   // + band
        flagBandGain0 = 8,   // + band
        flagBandShape0 = 12, // + band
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
    enum EngageIndex
    {
        engageMix = 0,
        engageLowPass = 1,
        engageHighPass = 14,
        engageLowShelfFreq = 15,
        engageLowShelfGain = 16,
        engageHighShelfFreq = 17,
        engageHighShelfGain = 18,
        engageTremor = 19,
        engageVoicing = 20
    };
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

    //==============================================================================
    /** Random variation of this chain ("iir" never draws it); tests seed it. */
    Variation& variation() noexcept { return random; }

    /** Wall clock of the resonance and subsonic jitter; tests replace it. */
    using MillisecondClock = juce::uint32 (*)();
    void setClock (MillisecondClock c) noexcept { clock = c != nullptr ? c : &juce::Time::getMillisecondCounter; }

    // Read access for tests and the measurement.
    int getOversamplingIndex() const noexcept { return oversamplingIndex; }
    const juce::dsp::ProcessSpec& getSpec() const noexcept { return spec; }
    EqBand& getBand (int b) noexcept { return *bands[(size_t) b]; }
    int getRampSteps() const noexcept { return rampSteps; }
    const LinearRamp& getBypassRamp() const noexcept { return bypassRamp; }
    int getAppliedHpfPosition() const noexcept { return appliedHpfPosition; }

    /** Op-amp constants. */
    static constexpr double opAmpPositiveCeiling = 35.0;
    static constexpr double opAmpNegativeCeiling = 52.37;
    static constexpr double opAmpKnee = 0.04;
    static constexpr double opAmpScale = 17.361635049534016;
    static constexpr double opAmpPositiveThreshold = 1.9353015948173511;
    static constexpr double opAmpNegativeThreshold = 2.8957641291595619;

    // Section operations (public so each can be checked on its own).
    void processBandDrive (juce::dsp::AudioBlock<double> block) noexcept;
    void processOpAmp (double* const* channels, int numChannels, int numSamples) noexcept;
    void applyGainRamp (double* const* channels, int numChannels, int n, bool invert, int rampLength) noexcept;
    void setOutputGainPair (double previousDb, double currentDb) noexcept
    {
        outputGainPair = { previousDb, currentDb };
    }
    void setOpAmpDrivePair (double previousDb, double currentDb) noexcept
    {
        opAmpDrivePair = { previousDb, currentDb };
    }

private:
    //==============================================================================
    struct SmoothedParam
    {
        juce::RangedAudioParameter* parameter = nullptr;
        juce::Atomic<float>* source = nullptr;
        double current = 0.0, target = 0.0;
        double rate = 0.0, maxStep = 0.0, minStep = 0.0;
        float raw = 0.0f;
        double rawPosition = 0.0;
        float lastApplied = 0.0f;
        double rampStart = 0.0;
        int rampCounter = 1;
        double gain = 1.0;
        bool gainsValid = false;
        double gains[16] {};

        double toPosition (float v) const;
        float fromPosition (double p) const;
        void stepOnce() noexcept;
    };

    enum SmoothIndex
    {
        smoothBandFreq0 = 0,
        smoothBandGain0 = 4,
        smoothVoicing = 8,
        smoothTremor = 9,
        smoothMainOut = 10,
        smoothTrimOut = 11,
        smoothLowShelfFreq = 12,
        smoothLowShelfGain = 13,
        smoothHighShelfFreq = 14,
        smoothHighShelfGain = 15,
        smoothMix = 16,
        numSmoothed = 17
    };

    //==============================================================================
    // Parameter application
    void applyBandChanges (int band, bool immediate);
    void applyVoicing (float v);
    void updateSmoothedParameter (int entry);
    float smoothedValueNow (const SmoothedParam& e) const;
    int limitSubBlock (int n) const noexcept;
    void applyTxEmu (float value);
    float currentValueOf (int entry, const juce::Atomic<float>& stored) const noexcept;
    bool bypassTargetOn() const noexcept;

    // Preparation
    void prepareBands();
    void prepareTransformer();
    void prepareOutputSaturators();
    void prepareDelaysAndOversampling();
    void updateOversampling();
    int oversamplingIndexFor (float switchValue) const noexcept;
    void selectOversamplingIndex();
    void reset();

    // Blocks
    void processWithBypass (juce::AudioBuffer<double>& buffer);
    void processChain (juce::AudioBuffer<double>& buffer);
    void updateBlockParameters (int n);
    void processOutputSection (juce::AudioBuffer<double>& buffer, bool hammerOn);
    void processBaseRateSaturators (juce::AudioBuffer<double>& buffer, int n);
    void pushBypassedBlock (juce::AudioBuffer<double>& block);
    void processHighPassPair (juce::AudioBuffer<double>& buffer);
    template <typename Stage>
    void runEngaged (juce::AudioBuffer<double>& buffer, const LinearRamp& ramp, Stage&& stage);
    void applyOutputGain (juce::AudioBuffer<double>& buffer, juce::SmoothedValue<double>& ramp, SmoothedParam& entry);
    void primeAndFeed (OversampledSection& section, juce::AudioBuffer<double>& block);
    void processSoloListen (juce::AudioBuffer<double>& buffer, int band);
    void jitterResonance (SteppedFilter& filter, float stepValue, juce::uint32& lastTime, juce::uint32 now);

    void raiseFlag (int flag) noexcept { changeFlags[(size_t) flag].store (1); }
    bool isIir() const noexcept { return ! main; }
    bool runsDelays() const noexcept { return main && spec.sampleRate <= 96000.0; }

    //==============================================================================
    std::atomic<bool> resetRequested { false };
    bool resetThisBlock = false;

    RateContext& rates;
    const juce::String name;
    const bool main;
    const std::atomic<bool>* hostBypassed = nullptr;

    juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };

    static constexpr double subsonicBaseHz = 4.92, subsonicQ = 0.707;
    juce::uint32 subsonicJitterTime = 0;

    TremorStage tremor;
    bool rampTremorTargets = true;
    std::array<std::unique_ptr<EqBand>, 4> bands;
    BandFilter highRateLowPass { BandFilter::lowPass };
    BandFilter subsonicFilter { BandFilter::highPass };
    double tremorClock = 1.0e12;

    VoicingStage voicingStage;
    ParallelDriveStage parallelStage;

    juce::uint32 hpJitterTime = 0, lpJitterTime = 0;
    SteppedFilter highPass { SteppedFilter::Kind::highPass };
    SteppedFilter lowPass { SteppedFilter::Kind::lowPass };

    API5500 TXTR { "TXTR" };
    API5500 TXHP { "TXHP" };
    TransformerDrive transformer;
    double transformerDefaultMix = 1.0;

    API5500 lowShelf { "lowShelf" };
    API5500 highShelf { "highShelf" };

    juce::SmoothedValue<double> outputGainRamp { 0.0 };

    SaturatorPair saturatorPair;
    SaturatorQuad saturatorQuad;
    std::unique_ptr<P_939> outputSaturator;

    std::unique_ptr<DelayLine> mixDelay, bypassDelay;

    std::array<std::atomic<unsigned char>, numFlags> changeFlags;
    std::array<SmoothedParam, numSmoothed> smoothed;
    int rampSteps = 1;
    int subBlockPhase = 0;
    bool smoothingActive = false;

    std::array<OversampledSection, 3> sections; // voicing, band drive, output
    int oversamplingIndex = 0;
    bool latencyEnabled = false;
    juce::CriticalSection ownLock;
    const juce::CriticalSection* oversamplingLock = &ownLock;
    std::atomic<int> latencySamples { 0 };

    MixStage mixStage;

    juce::AudioBuffer<double> workBuffer, dryBuffer, bypassDryBuffer, stageDryBuffer, hammerDryBuffer, outputDryBuffer;
    LinearRamp hammerRamp, bypassRamp, polarityRamp, hpfEngageRamp, lowShelfRamp, hpfPositionRamp;
    juce::SmoothedValue<double> voicingEngageRamp { 0.0 }, opAmpDriveRamp { 0.0 }, transformerDriveRamp { 0.0 };
    juce::SmoothedValue<double> mainOutGain { 1.0 }, trimOutGain { 1.0 };
    std::pair<double, double> outputGainPair { 0.0, 0.0 }, opAmpDrivePair { 0.0, 0.0 };
    int appliedHpfPosition = 1;
    bool hammerActive = false;
    bool voicingEngaged = true;
    bool polarityInverted = false;

    SoloListenFilter listenFilter;

    juce::dsp::StateVariableTPTFilter<double> antiAlias[2];

    Variation random;
    MillisecondClock clock = &juce::Time::getMillisecondCounter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubProcessor)
};
} // namespace t618::dsp
