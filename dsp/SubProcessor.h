#pragma once

#include <juce_dsp/juce_dsp.h>

#include "dsp/BandDrive.h"
#include "dsp/BandFilter.h"
#include "dsp/BypassCrossfade.h"
#include "dsp/ChainControls.h"
#include "dsp/ChainDrift.h"
#include "dsp/DelayLine.h"
#include "dsp/DriftingSvf.h"
#include "dsp/EqBand.h"
#include "dsp/HammerSection.h"
#include "dsp/LinearRamp.h"
#include "dsp/MixStage.h"
#include "dsp/OpAmpStage.h"
#include "dsp/OutputSection.h"
#include "dsp/OversampledSection.h"
#include "dsp/ParameterSmoother.h"
#include "dsp/RateContext.h"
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

    The chain owns its stages, prepares them and runs them in their fixed order. The
    values others hand in live in its controls (stored values, change flags, engage
    flags, hunting, solo); the glide of the continuous values, the drift, the
    op-amp, the output saturators and the bypass crossfade are parts of their own.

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
    /** Makes "main" glide its continuous values from now on (the measurement chain
        never glides). */
    void bindSmoothedParameters();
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
    /** Stores a value and acts on it as its row's change group says (raises the
        group's change flag, or applies it at once); any thread. */
    void setParameter (param::Index index, float value);
    /** The same by id, for files, tools and tests; an id the chain does not take
        changes nothing. */
    void setParameter (const juce::String& id, float value);

    /** The chain's stored value for an id, or nullptr for an id it does not keep. */
    juce::Atomic<float>* getStoredValue (const juce::String& id) noexcept;

    void setBandGain (int band, float value);

    //==============================================================================
    ChainControls controls;

    // The names the GUI and the core use for the controls.
    std::array<std::atomic<int>, ChainControls::numEngageFlags>& engageFlags = controls.engageFlags;
    std::array<juce::Atomic<float>, param::numBands>& effectiveGain = controls.effectiveGain;
    juce::Atomic<float>& bypassForAnalyser = controls.bypassForAnalyser;
    std::atomic<int>& huntingBand = controls.huntingBand;
    std::atomic<int>& huntingMode = controls.huntingMode;
    std::atomic<int>& soloBand = controls.soloBand;
    std::atomic<int>& soloAlone = controls.soloAlone;
    std::atomic<float>& opAmpPeakDb = controls.opAmpPeakDb;
    std::atomic<int>& rampRequest = controls.rampRequest;

    bool setSectionEngaged (const juce::String& controlId, bool engaged)
    {
        return controls.setSectionEngaged (controlId, engaged);
    }
    bool takeFlag (int flag) noexcept { return controls.takeFlag (flag); }
    bool peekFlag (int flag) const noexcept { return controls.peekFlag (flag); }

    static constexpr float voicingMin = -100.0f, voicingMax = 100.0f;

    //==============================================================================
    /** Random variation of this chain ("iir" never applies it); tests seed it. */
    Variation& variation() noexcept { return drift.variation(); }

    /** Seeds the chain's own source and each drifting filter's, for runs that repeat
        bit for bit. */
    void seedRandomSources (juce::int64 seed) noexcept;

    /** On (the default), a block skips the per-block work whose result cannot have
        changed: the change flags when none was raised, and the mapping of a stored
        value that is the same as last block. Off does all of it every block; tests
        hold the two against each other, sample for sample. */
    void setIdleSkipping (bool on) noexcept
    {
        idleSkipping = on;
        smoother.setReusesRawMapping (on);
    }

    /** Wall clock of the resonance and subsonic jitter; tests replace it. */
    using MillisecondClock = ChainDrift::MillisecondClock;
    void setClock (MillisecondClock c) noexcept { drift.setClock (c); }

    // Read access for tests and the measurement.
    int getOversamplingIndex() const noexcept { return oversamplingIndex; }
    const juce::dsp::ProcessSpec& getSpec() const noexcept { return spec; }
    EqBand& getBand (int b) noexcept { return *bands[(size_t) b]; }
    int getRampSteps() const noexcept { return smoother.getRampSteps(); }
    const LinearRamp& getBypassRamp() const noexcept { return bypass.getRamp(); }
    int getAppliedHpfPosition() const noexcept { return appliedHpfPosition; }
    const LinearRamp& getHammerRamp() const noexcept { return hammer.getRamp(); }
    const LinearRamp& getLowShelfRamp() const noexcept { return lowShelfRamp; }
    const LinearRamp& getHpfEngageRamp() const noexcept { return hpfEngageRamp; }
    const LinearRamp& getHpfPositionRamp() const noexcept { return hpfPositionRamp; }
    const juce::SmoothedValue<double>& getOutputGainRamp() const noexcept { return outputSection.getLevelRamp(); }
    const juce::SmoothedValue<double>& getOpAmpDriveRamp() const noexcept { return opAmp.getDriveRamp(); }
    const juce::SmoothedValue<double>& getTransformerDriveRamp() const noexcept { return hammer.getDriveShareRamp(); }
    VoicingStage& getVoicingStage() noexcept { return voicingStage; }
    ParallelDriveStage& getParallelStage() noexcept { return parallelStage; }
    const OutputSection& getOutputSection() const noexcept { return outputSection; }
    const TransformerDrive& getTransformerDrive() const noexcept { return hammer.getDrive(); }
    /** The mix and bypass lines (one line, the input delayed by the chain latency,
        read by both), then the voicing, band-drive and output sections' (tests look
        at their sizes and may give them other rings). */
    std::array<DelayLine*, 5> getDelayLines() noexcept
    {
        return { &inputDelay(), &inputDelay(), &sections[0].getDelayLine(), &sections[1].getDelayLine(),
                 &sections[2].getDelayLine() };
    }
    /** The four drifting filters: low shelf, high shelf and the Hammer's two. */
    std::array<const DriftingSvf*, 4> getDriftingFilters() const noexcept
    {
        const auto transformerFilters = hammer.filters();
        return { &lowShelf, &highShelf, transformerFilters[0], transformerFilters[1] };
    }

    // Section operations (public so each can be checked on its own).
    void processBandDrive (juce::dsp::AudioBlock<double> block) noexcept;
    void processOpAmp (double* const* channels, int numChannels, int numSamples) noexcept
    {
        opAmp.process (channels, numChannels, numSamples, controls.opAmpPeakDb);
    }
    void applyGainRamp (double* const* channels, int numChannels, int n, bool invert, int rampLength) noexcept
    {
        outputSection.applyGainRamp (channels, numChannels, n, invert, rampLength);
    }
    void setOutputGainPair (double previousDb, double currentDb) noexcept
    {
        outputSection.setGainPair (previousDb, currentDb);
    }
    void setOpAmpDrivePair (double previousDb, double currentDb) noexcept
    {
        opAmp.setDrivePair (previousDb, currentDb);
    }

private:
    //==============================================================================
    // Parameter application
    void applyBandChanges (int band, bool immediate);
    void applyVoicing (float v);
    void setBandFrequency (int band, float hz);
    void updateSmoothedParameter (int slot);
    void applySmoothedOrDirect (int flag, int slot, bool immediate);
    void applyDirect (int slot);
    int limitSubBlock (int n) const noexcept;
    float currentValueOf (int slot, int index) const noexcept
    {
        return smoother.isActive() ? smoother.currentValue (slot) : stored (index);
    }
    bool bypassTargetOn() const noexcept { return stored (param::bypass) >= 0.5f; }
    /** applyChangedParameters past its test for a raised flag. */
    void applyFlaggedChanges (bool immediate);

    // Preparation
    void prepareBands();
    void prepareDelaysAndOversampling();
    void updateOversampling();
    int oversamplingIndexFor (float switchValue) const noexcept;
    void selectOversamplingIndex();
    void reset();

    // Blocks
    void processWithBypass (juce::AudioBuffer<double>& buffer);
    // Paths a usual block does not take (processBypassing: the crossfade or the
    // bypassed path).
    void processBypassing (juce::AudioBuffer<double>& buffer, BypassCrossfade::Path path);
    void redrawFilterDrift (int ticks);
    void endFilterDriftWaits();
    // The filters that drift: both shelves and the Hammer's two.
    std::array<DriftingSvf*, 4> driftingFilters() noexcept;
    void copyWorkAndDry (juce::AudioBuffer<double>& buffer, const juce::AudioBuffer<double>* delayedInput);
    void processSectionsOversampled();
    /** The voicing section, the voicing and the band-drive section at the base rate, for
        a block they take the usual way; false, with nothing done, for any other. */
    bool runVoicingBetweenSections (juce::AudioBuffer<double>& block);
    int beginMovingPiece (int remaining);
    void processPiece (juce::AudioBuffer<double>& buffer, int pos, int n);
    void applyGainsPerSample (juce::AudioBuffer<double>& buffer, juce::SmoothedValue<double>& ramp, int slot);
    void applyOutputGainRamp (juce::AudioBuffer<double>& buffer, double g0, double g1);
    void invertPolarity (juce::AudioBuffer<double>& buffer, int n, bool wholeBlock);
    /** delayedInput: the block's input already pushed through the input line and read
        back (a crossfading block), or nullptr for the chain to push it. */
    void processChain (juce::AudioBuffer<double>& buffer, const juce::AudioBuffer<double>* delayedInput);
    // The steps of processChain, each run once a block from it alone (ChainProcess.cpp).
    inline void updateBlockParameters (int n);
    inline void processBands (int aloneBand);
    /** processBands over one channel with nothing soloed alone: two bands in a row
        through EqBand::processPair where they can (out of line: stereo never takes it). */
    [[gnu::noinline]] void processBandsInPairs() noexcept;
    inline void processLowShelf (int aloneBand, int n);
    inline void processHighShelfAndLowPass (int aloneBand);
    inline void updateHighPassPosition (int aloneBand, int n);
    inline void processOutput (int n, int hammerSamples, bool hammerRan, bool oversampled);
    inline void processMix (juce::AudioBuffer<double>& buffer, int n, bool wetAlone);
    inline void processPolarity (juce::AudioBuffer<double>& buffer, int n);
    void pushBypassedBlock (juce::AudioBuffer<double>& block);
    void processHighPassPair (juce::AudioBuffer<double>& buffer);
    template <typename Stage>
    void runEngaged (juce::AudioBuffer<double>& buffer, const LinearRamp& ramp, Stage&& stage);
    /** A stage to run on a buffer, for the fade of runEngaged (outside the template). */
    struct StageCall
    {
        void* context;
        void (*run) (void*, juce::AudioBuffer<double>&);
    };
    void fadeEngaged (juce::AudioBuffer<double>& buffer, const LinearRamp& ramp, StageCall stage);
    /** Applies an output gain's ramp; held at unity (the usual block) it leaves the
        buffer alone without a call. */
    void applyOutputGain (juce::AudioBuffer<double>& buffer, juce::SmoothedValue<double>& ramp, int slot)
    {
        if (! ramp.isSmoothing() && ramp.getCurrentValue() == 1.0 && ramp.getTargetValue() == 1.0
            && ! (smoother.isActive() && smoother.entry (slot).gainsValid))
            return; // skip (n) would change nothing, and the gain is 1
        applyOutputGainMoving (buffer, ramp, slot);
    }
    void applyOutputGainMoving (juce::AudioBuffer<double>& buffer, juce::SmoothedValue<double>& ramp, int slot);

    void primeAndFeed (OversampledSection& section, juce::AudioBuffer<double>& block);
    inline void processSoloListen (juce::AudioBuffer<double>& buffer, int band);

    float stored (int index) const noexcept { return controls.get (index); }
    /** The stored level of an output gain as a factor (where nothing glides). */
    double storedGain (int index) const noexcept;
    bool isIir() const noexcept { return ! main; }
    bool runsDelays() const noexcept { return main && spec.sampleRate <= 96000.0; }
    /** The order of the oversamplers whose latency the delay lines stand in for: the
        one the rate selects, whatever the switch; 0 (none) where no delays run. */
    int delayOrder() const noexcept { return runsDelays() ? (spec.sampleRate < 88200.0 ? 2 : 1) : 0; }
    /** The latency of the three sections together at delayOrder(). */
    int delayedLatency() const noexcept;

    //==============================================================================
    std::atomic<bool> resetRequested { false };
    bool resetThisBlock = false;
    bool filterDriftWaits = false; // the last block's ticks left draws waiting for their samples
    bool idleSkipping = true;

    RateContext& rates;
    const juce::String name;
    const bool main;

    juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };

    ParameterSmoother smoother;
    ChainDrift drift;

    TremorStage tremor;
    bool rampTremorTargets = true;
    std::array<std::unique_ptr<EqBand>, param::numBands> bands;
    BandFilter highRateLowPass { BandFilter::lowPass };
    BandFilter subsonicFilter { BandFilter::highPass };

    VoicingStage voicingStage;
    ParallelDriveStage parallelStage;

    SteppedFilter highPass { SteppedFilter::Kind::highPass };
    SteppedFilter lowPass { SteppedFilter::Kind::lowPass };

    HammerSection hammer;
    OpAmpStage opAmp;

    DriftingSvf lowShelf { "lowShelf" };
    DriftingSvf highShelf { "highShelf" };

    OutputSection outputSection;

    BypassCrossfade bypass;
    /** The input delayed by the chain latency, for the mix's dry path and the bypass. */
    DelayLine& inputDelay() noexcept { return bypass.getDelayLine(); }

    std::array<OversampledSection, 3> sections; // voicing, band drive, output
    int oversamplingIndex = 0;
    bool latencyEnabled = false;
    juce::CriticalSection ownLock;
    const juce::CriticalSection* oversamplingLock = &ownLock;
    std::atomic<int> latencySamples { 0 };

    MixStage mixStage;

    juce::AudioBuffer<double> workBuffer, dryBuffer, stageDryBuffer;
    juce::AudioBuffer<double>* work = &workBuffer; // what this block's stages process (processChain)
    LinearRamp polarityRamp, hpfEngageRamp, lowShelfRamp, hpfPositionRamp;
    juce::SmoothedValue<double> voicingEngageRamp { 0.0 };
    juce::SmoothedValue<double> mainOutGain { 1.0 }, trimOutGain { 1.0 };
    int appliedHpfPosition = 1;
    bool voicingEngaged = true;
    bool polarityInverted = false;

    SoloListenFilter listenFilter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubProcessor)
};
} // namespace t618::dsp
