#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/BlockStamp.h"
#include "core/CompareSlots.h"
#include "core/ControlSnapshot.h"
#include "core/EditorParts.h"
#include "core/EqCurveRefresh.h"
#include "core/Housekeeping.h"
#include "core/InstanceLevels.h"
#include "core/InstanceView.h"
#include "core/InstanceWindow.h"
#include "core/LiveParameterValues.h"
#include "core/LoadedPresetState.h"
#include "core/MessageThreadHold.h"
#include "core/ParameterChangeMask.h"
#include "core/ParameterListeners.h"
#include "core/ParameterRows.h"
#include "core/ParameterTreeFlush.h"
#include "core/Preparation.h"
#include "core/PresetSession.h"
#include "core/RepairRequests.h"
#include "core/SilenceGate.h"
#include "core/SwitchParameter.h"
#include "core/UnknownSessionEntries.h"
#include "core/UntoldSwitchStates.h"
#include "model/PresetData.h"

#include <functional>
#include <memory>
#include <mutex>

namespace t618::core
{
// The chain stays out of this header: the window's files include it and never the chain.
class SignalChains;

/** The plug-in instance the host creates for each insert. */
class PluginProcessor : public juce::AudioProcessor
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
    /** A parameter's new plain value, as its row's listener hands it on: runs on
        whatever thread changed it (the audio thread for host automation). */
    void parameterChanged (param::Index index, float newValue);

    //==============================================================================
    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return parameters; }
    /** The host parameters by param::Index. */
    const ParameterRows& getParameterRows() const noexcept { return parameterRows; }
    /** What the window's areas read and drive of the instance. */
    InstanceView& getView() noexcept { return view; }

    /** The two chains, their shared rate and their last preparation's format (include
        core/SignalChains.h). */
    SignalChains& getChains() noexcept { return *chains; }

    //==============================================================================
    /** Presets in and out of the live state (message thread). */
    PresetSession& getPresets() noexcept { return presets; }

    /** The loaded preset and what goes with it; any thread. */
    LoadedPresetState& getLoadedPreset() noexcept { return loadedPreset; }
    /** The A/B slots and what the window's compare reads beside them; message thread. */
    CompareSlots& getCompareSlots() noexcept { return compareSlots; }

    /** The live parameter values as records, and records made live. */
    LiveParameterValues& getLiveValues() noexcept { return liveValues; }

    //==============================================================================
    /** What the instance keeps for its window (see each for its thread). */
    InstanceWindow& getWindow() noexcept { return instanceWindow; }

    //==============================================================================
    // Level meters and analyser taps. The meters tick on the message thread; the
    // taps' consumer side belongs to the EQ display's analyser.
    InstanceLevels& getLevels() noexcept { return instanceLevels; }

    /** The measured EQ curve and its refresh requests. */
    EqCurveRefresh& getCurve() noexcept { return curve; }

    /** The timers, the window's ticks and the standby. */
    Housekeeping& getHousekeeping() noexcept { return housekeeping; }

    /** What a window opened on this instance takes of it. */
    EditorParts getEditorParts();

    //==============================================================================
    // The last preparation, and what the housekeeping tick repairs (any thread).

    const Preparation& getPreparation() const noexcept { return preparation; }
    /** Whether the chain rests in the silence the host hands it (audio thread; tests
        and tools read it between blocks). */
    const SilenceGate& getSilenceGate() const noexcept { return silenceGate; }

    /** Non-finite parameter values to put back, and a preparation again after a failed block. */
    RepairRequests& getRepairs() noexcept { return repairs; }

    //==============================================================================
    // What the window reads and writes of the instance (see each for its thread).

    /** The last audio block's start and length (stamped by the audio callbacks). */
    BlockStamp& getBlockStamp() noexcept { return blockStamp; }

private:
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    void prepareAnalyser();
    /** Audio thread: the block's mono mix into a tap, zeros while bypassed. */
    void pushAnalyserBlock (const juce::AudioBuffer<double>& block, AnalyserTap& tap) noexcept;

    // First member, so it is released after every other member has gone.
    MessageThreadHold messageThreadHold;

    // Written under ProcessorMutex.
    Preparation preparation;
    std::recursive_mutex ProcessorMutex;

    // The chains exist before the parameters, which take their defaults from "main".
    std::unique_ptr<SignalChains> chains;

    juce::String wrapperName, osName; // set by the constructor

    // Its lock also guards the session state tree's EXTRA children and the unknown
    // session entries.
    LoadedPresetState loadedPreset;
    /** What the last restored session held that this version does not know, saved again with the session. */
    UnknownSessionEntries unknownSessionEntries;

    juce::AudioProcessorValueTreeState parameters;
    // Stands by with the instance: waking copies into the tree what changed meanwhile.
    ParameterTreeFlush treeFlush { parameters };
    InstanceWindow instanceWindow { parameters, loadedPreset.stateLock };
    SwitchParameter* bypassParameter = nullptr;
    ParameterRows parameterRows { parameters };
    LiveParameterValues liveValues; // on "main", which this header leaves out
    CompareSlots compareSlots { liveValues, loadedPreset, parameterRows };
    PresetSession presets { parameters, liveValues, loadedPreset, instanceWindow, compareSlots };
    UntoldSwitchStates untoldSwitchStates { parameterRows };
    // Hands each change to parameterChanged by its row; made once the instance is set up.
    std::unique_ptr<ParameterListeners> parameterListeners;
    // Listens for the instance's whole life, so no window's controls add a listener.
    ParameterChangeMask parameterChanges { *this };

    // Its lock is taken after ProcessorMutex.
    EqCurveRefresh curve { *chains, [this] { housekeeping.wakeOnMessageThread(); } };

    // Reads the input bus at each reading, as the host may change it between them.
    InstanceLevels instanceLevels { [this] { return getMainBusNumInputChannels(); } };
    void resetMeters() { instanceLevels.getLevelMeters().reset(); }

    BlockStamp blockStamp;
    InstanceView view { { *this, parameterChanges, parameterRows, *chains, instanceLevels, instanceWindow, blockStamp,
                          [this] { return getSampleRate(); } } };

    RepairRequests repairs { [this] { housekeeping.wakeSoon(); }, [this] { housekeeping.wakeOnMessageThread(); } };

    // Skips the chain while the host hands it nothing but silence (stereo float blocks).
    SilenceGate silenceGate;

    // After every part it looks after, so its timers stop before they go.
    Housekeeping housekeeping {
        { parameterRows, repairs, untoldSwitchStates, curve, instanceLevels.getLevelMeters(), treeFlush },
        { [this] { prepareAgain(); }, [this] { reportLatency(); }, [this] { return latencyUnreported(); },
          [this] { return view.getControlSnapshot(); } }
    };
    /** The last preparation again, under the locks a preparation takes; nothing before the first. */
    void prepareAgain();
    /** Reports the chain's latency if it changed, unless a preparation on another thread holds ProcessorMutex. */
    void reportLatency();
    /** False while a preparation on another thread holds ProcessorMutex: it reports the latency itself. */
    bool latencyUnreported();

    EditorFactory makeEditor;
    juce::AudioBuffer<double> doubleScratch;

    void keepValuesWithoutParamChild (juce::XmlElement& tree) const;
    void restoreLoadedPreset (const juce::String& name, const juce::String& path, juce::int64 modificationTime);

    void prepareChains (double sampleRate, int maximumBlockSize);

    // Audio callbacks, in a float and a double form each.
    template <typename Sample>
    void processBlockSafely (juce::AudioBuffer<Sample>& buffer);
    template <typename Sample>
    void processInChunks (juce::AudioBuffer<Sample>& buffer);
    void processChain (juce::AudioBuffer<double>& slice);
    void processChain (juce::AudioBuffer<float>& slice);
    // The rare forms of a slice, kept out of the stereo path's code: inlined, they
    // cost processBlock and processStereoSlice 4 instructions a block (callgrind,
    // t618_blockcost at 32-sample blocks).
    [[gnu::cold, gnu::noinline]] void processChainMetered (juce::AudioBuffer<double>& slice);
    [[gnu::cold, gnu::noinline]] void processChainWidened (juce::AudioBuffer<float>& slice);
    [[gnu::cold, gnu::noinline]] void resizeScratch (int channels, int samples);
    [[gnu::cold, gnu::noinline]] dsp::StereoLevels sanitiseAndEnter (juce::AudioBuffer<float>& slice, float* mono);
    template <typename Sample>
    void failBlock (juce::AudioBuffer<Sample>& buffer);
    bool processStereoSlice (juce::AudioBuffer<float>& slice) noexcept;
    /** A silent slice while the chain rests: it passes as it came, and the meters and
        taps take silence. */
    void passRestingSlice (int numSamples) noexcept;
    bool processMonoSlice (juce::AudioBuffer<float>& slice) noexcept;
    // A stereo input and output: the meters and taps take their values from one
    // pass over each edge of the chain (measureStereo; for a float slice the
    // passes that widen and narrow it, processStereoSlice), and a float block is
    // checked there too (edgesFinite: every slice of the block so far leaves
    // finite floats).
    bool takesStereoEdges (int numChannels) const;
    // The same for a mono input and output (processMonoSlice), or either form.
    bool takesOwnEdges (int numChannels) const;
    static dsp::StereoLevels measureStereo (const juce::AudioBuffer<double>& block) noexcept;
    void handOverEdge (const juce::AudioBuffer<double>& block, LevelMeters::Direction direction,
                       const dsp::StereoLevels& levels) noexcept;
    bool analyserSilent() const noexcept;
    bool edgesFinite = true;
    void stampBlockTime (int numSamples);
    // The last block's duration in milliseconds, kept with what it was worked out for.
    int stampedSamples = -1;
    double stampedRate = 0.0;
    juce::uint32 stampedDurationMs = 0;
    // The clock is read once per stampEveryMs of audio, not on every block: on a
    // virtual machine one read costs a few hundred nanoseconds, a tenth of a short
    // block. The stamp's readers wait 250 ms or more before they call the audio idle.
    static constexpr double stampEveryMs = 8.0;
    int stampEverySamples = 0;
    int samplesSinceStamp = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};

} // namespace t618::core
