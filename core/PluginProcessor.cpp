#include "core/PluginProcessor.h"

#include "core/GlobalSettingsLoader.h"
#include "core/SignalChains.h"
#include "dsp/PageTouch.h"
#include "model/Identifiers.h"
#include "model/ParameterRange.h"
#include "model/ParameterText.h"
#include "model/StepTables.h"

#include <cmath>

namespace t618::core
{
//==============================================================================
PluginProcessor::PluginProcessor (EditorFactory editorFactory)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      chains (std::make_unique<SignalChains> ([this] { curve.request(); })),
      parameters (*this, nullptr, juce::Identifier (ids::stateType), createParameterLayout()),
      liveValues (parameterRows, instanceWindow.getSessionWindowState(), chains->getMain()),
      makeEditor (std::move (editorFactory))
{
    wrapperName = juce::AudioProcessor::getWrapperTypeDescription (wrapperType);
    osName = "Linux";

    loadGlobalSettings();

    bypassParameter = dynamic_cast<SwitchParameter*> (parameters.getParameter (ids::bypassBtn));

    parameterListeners = std::make_unique<ParameterListeners> (parameters, [this] (param::Index index, float value)
                                                               { parameterChanged (index, value); });

    presets.writeFactoryDefaultIfMissing();
    presets.loadStartupDefault();

    resetMeters();
    prepareAnalyser();

    housekeeping.start();

    setProcessingPrecision (juce::AudioProcessor::doublePrecision);

    // Oversampler switches of "main" take the audio-callback lock, so they never overlap a block.
    chains->getMain().setOversamplingLock (&getCallbackLock());
}

PluginProcessor::~PluginProcessor()
{
    messageThreadHold.holdDuringDestruction();

    housekeeping.stop();

    parameterListeners.reset();
}

//==============================================================================
const juce::String PluginProcessor::getName() const
{
    return ids::productName;
}

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    const auto in = layouts.getMainInputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return in == out;
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    housekeeping.wakeForEditor();
    // Without a factory (tests, tools), the framework's generic editor moves every parameter.
    auto* editor = makeEditor ? makeEditor (*this) : new juce::GenericAudioProcessorEditor (*this);
    if (editor != nullptr)
        housekeeping.countEditor (*editor);
    return editor;
}

void PluginProcessor::releaseResources()
{
}

// Runs on whatever thread changed the parameter (the audio thread for host
// automation), under the framework's listener lock of that parameter: only atomics,
// the chain's atomic setter and a nudge, no lock.
void PluginProcessor::parameterChanged (param::Index index, float newValue)
{
    // The chain runs the change out before it rests in silence again.
    silenceGate.wake();
    if (std::isfinite (newValue) && std::isfinite (parameterRows.value (index)))
    {
        chains->getMain().setParameter (index, newValue);
        curve.noteParameterChange();
        // Last, so the message thread it wakes finds every flag above.
        housekeeping.wakeSoon();
        return;
    }

    repairs.markBadParameter (index);
}

void PluginProcessor::prepareAgain()
{
    if (preparation.getSampleRate() <= 0.0 || preparation.getBlockSize() <= 0)
        return;
    const std::lock_guard<std::recursive_mutex> lock (ProcessorMutex);
    const juce::ScopedLock audioLock (getCallbackLock());
    prepareToPlay (preparation.getSampleRate(), preparation.getBlockSize());
}

// A preparation on the host's thread writes the latency under ProcessorMutex and
// reports it itself: the housekeeping leaves it be while one is under way.
void PluginProcessor::reportLatency()
{
    if (const std::unique_lock<std::recursive_mutex> preparing (ProcessorMutex, std::try_to_lock);
        preparing.owns_lock() && chains->getMain().getLatencySamples() != getLatencySamples())
        setLatencySamples (chains->getMain().getLatencySamples());
}

bool PluginProcessor::latencyUnreported()
{
    const std::unique_lock<std::recursive_mutex> preparing (ProcessorMutex, std::try_to_lock);
    return ! preparing.owns_lock() || chains->getMain().getLatencySamples() != getLatencySamples();
}

EditorParts PluginProcessor::getEditorParts()
{
    return { *this,
             view,
             view,
             presets,
             view,
             compareSlots,
             instanceWindow,
             housekeeping,
             [this] { return curve.copyMagnitudes(); },
             [this] { return curve.getMeasurementCount(); },
             [this] { return preparation.getGuiSampleRate(); },
             wrapperName,
             osName };
}

//==============================================================================
void PluginProcessor::prepareAnalyser()
{
    instanceLevels.getFeed().prepare ((int) chains->getPreparedSpec().maximumBlockSize);
}

//==============================================================================
void PluginProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const std::lock_guard<std::recursive_mutex> lock (ProcessorMutex);

    // Until a preparation succeeds with a usable rate and block size, audio passes
    // through untouched rather than reaching unprepared delay lines or oversamplers.
    preparation.setSucceeded (false);
    if (! (std::isfinite (sampleRate) && sampleRate > 0.0 && maximumExpectedSamplesPerBlock > 0))
        return;

    try
    {
        prepareChains (sampleRate, maximumExpectedSamplesPerBlock);
        preparation.setSucceeded (true);
    }
    catch (...)
    {
        // Out of memory (or anything else) must never reach the host: stay in pass-through.
        preparation.setSucceeded (false);
    }
}

void PluginProcessor::prepareChains (double sampleRate, int maximumBlockSize)
{
    auto* inBus = getBus (true, 0);
    chains->setPreparedSpec ({ sampleRate, (juce::uint32) maximumBlockSize,
                               (juce::uint32) (inBus != nullptr ? inBus->getNumberOfChannels() : 0) });
    const auto& preparedSpec = chains->getPreparedSpec();
    preparation.record (sampleRate, maximumBlockSize);

    chains->getRates().setSampleRate (sampleRate);

    instanceLevels.getLevelMeters().requestReset (sampleRate);
    silenceGate.prepare (sampleRate);
    housekeeping.prepared();

    chains->getMain().bindSmoothedParameters();
    chains->getMain().prepare (maximumBlockSize, (int) preparedSpec.numChannels, sampleRate);
    setLatencySamples (chains->getMain().getLatencySamples());

    const int channels = (int) preparedSpec.numChannels;
    if (doubleScratch.getNumChannels() != channels || doubleScratch.getNumSamples() != maximumBlockSize)
    {
        doubleScratch.setSize (channels, maximumBlockSize, false, false, false);
        dsp::touchChannels (doubleScratch);
    }

    curve.prepare (sampleRate, maximumBlockSize);

    preparation.setGuiSampleRate (sampleRate);
    prepareAnalyser();

    for (int i = 0; i < param::count; ++i)
        parameterChanged ((param::Index) i, parameterRows.value ((param::Index) i));

    chains->getMain().applyChangedParameters (true);
}

} // namespace t618::core
