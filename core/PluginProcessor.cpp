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
      liveValues (parameters, instanceWindow.getSessionWindowState(), chains->getMain()),
      makeEditor (std::move (editorFactory))
{
    wrapperName = juce::AudioProcessor::getWrapperTypeDescription (wrapperType);
    osName = "Linux";

    loadGlobalSettings();

    bypassParameter = dynamic_cast<SwitchParameter*> (parameters.getParameter (ids::bypassBtn));

    parameterListeners = std::make_unique<ParameterListeners> (parameters, [this] (param::Index index, float value)
                                                               { parameterChanged (index, value); });

    MessageThreadNudge::join (standbyHooks);

    writeFactoryDefaultIfMissing();
    loadStartupDefault();

    resetMeters();
    prepareAnalyser();

    startTimer (housekeepingTimer, housekeepingPeriodMs);
    timerCallback (housekeepingTimer);

    setProcessingPrecision (juce::AudioProcessor::doublePrecision);

    // Oversampler switches of "main" take the audio-callback lock, so they never overlap a block.
    chains->getMain().setOversamplingLock (&getCallbackLock());
}

PluginProcessor::~PluginProcessor()
{
    messageThreadHold.holdDuringDestruction();

    StandbyWatch::leave (standbyHooks);
    MessageThreadNudge::leave (standbyHooks);
    for (const int id : { housekeepingTimer, meterTimer, leftReleaseTimer, rightReleaseTimer, curveFollowUpTimer })
        stopTimer (id);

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
    leaveStandby();
    // Without a factory (tests, tools), the framework's generic editor moves every parameter.
    auto* editor = makeEditor ? makeEditor (*this) : new juce::GenericAudioProcessorEditor (*this);
    if (editor != nullptr)
        editors.add (*editor);
    return editor;
}

void PluginProcessor::releaseResources()
{
}

//==============================================================================
WindowChains& PluginProcessor::getWindowChains() noexcept
{
    return *chains;
}

ControlSnapshot PluginProcessor::getControlSnapshot() const noexcept
{
    ControlSnapshot snapshot;
    for (int i = 0; i < param::count; ++i)
        snapshot.values[(size_t) i] = parameterRows.value ((param::Index) i);
    chains->readInto (snapshot);
    return snapshot;
}

dsp::SubProcessor& PluginProcessor::getMainChain() noexcept
{
    return chains->getMain();
}

dsp::SubProcessor& PluginProcessor::getIirChain() noexcept
{
    return chains->getIir();
}

dsp::RateContext& PluginProcessor::getRateContext() noexcept
{
    return chains->getRates();
}

const juce::dsp::ProcessSpec& PluginProcessor::getPreparedSpec() const noexcept
{
    return chains->getPreparedSpec();
}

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
    preparedOk.store (false);
    if (! (std::isfinite (sampleRate) && sampleRate > 0.0 && maximumExpectedSamplesPerBlock > 0))
        return;

    try
    {
        prepareChains (sampleRate, maximumExpectedSamplesPerBlock);
        preparedOk.store (true);
    }
    catch (...)
    {
        // Out of memory (or anything else) must never reach the host: stay in pass-through.
        preparedOk.store (false);
    }
}

void PluginProcessor::prepareChains (double sampleRate, int maximumBlockSize)
{
    auto* inBus = getBus (true, 0);
    chains->setPreparedSpec ({ sampleRate, (juce::uint32) maximumBlockSize,
                               (juce::uint32) (inBus != nullptr ? inBus->getNumberOfChannels() : 0) });
    const auto& preparedSpec = chains->getPreparedSpec();
    lastPreparedBlockSize = maximumBlockSize;
    lastPreparedSampleRate = sampleRate;

    chains->getRates().setSampleRate (sampleRate);

    instanceLevels.getLevelMeters().requestReset (sampleRate);
    silenceGate.prepare (sampleRate);
    metersTicking = true;
    if (! meterTicksFromWindow)
        startTimer (meterTimer, meterPeriodMs);
    wakeForPreparation();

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

    guiSampleRate.store (sampleRate);
    prepareAnalyser();

    for (int i = 0; i < param::count; ++i)
        parameterChanged ((param::Index) i, parameterRows.value ((param::Index) i));

    chains->getMain().applyChangedParameters (true);
}

} // namespace t618::core
