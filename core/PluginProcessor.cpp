#include "core/PluginProcessor.h"

#include "core/GlobalSettingsLoader.h"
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
      parameters (*this, nullptr, juce::Identifier (ids::stateType), createParameterLayout()),
      makeEditor (std::move (editorFactory))
{
    wrapperName = juce::AudioProcessor::getWrapperTypeDescription (wrapperType);
    osName = "Linux";

    loadGlobalSettings();

    bypassParameter = dynamic_cast<juce::AudioParameterBool*> (parameters.getParameter (ids::bypassBtn));
    mainChain.setHostBypassFlag (&hostBypassed);
    iirChain.setHostBypassFlag (&hostBypassed);

    for (const auto& id : parameterIds)
        parameters.addParameterListener (id, this);

    writeFactoryDefaultIfMissing();
    loadStartupDefault();

    resetMeters();
    prepareAnalyser();

    startTimer (housekeepingTimer, housekeepingPeriodMs);
    timerCallback (housekeepingTimer);

    setProcessingPrecision (juce::AudioProcessor::doublePrecision);

    // Oversampler switches of "main" take the audio-callback lock, so they never overlap a block.
    mainChain.setOversamplingLock (&getCallbackLock());
}

PluginProcessor::~PluginProcessor()
{
    messageThreadHold.holdDuringDestruction();

    for (const int id : { housekeepingTimer, meterTimer, leftReleaseTimer, rightReleaseTimer, curveFollowUpTimer })
        stopTimer (id);

    for (const auto& id : parameterIds)
        parameters.removeParameterListener (id, this);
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
    // Without a factory (tests, tools), the framework's generic editor moves every parameter.
    if (makeEditor)
        return makeEditor (*this);
    return new juce::GenericAudioProcessorEditor (*this);
}

void PluginProcessor::releaseResources()
{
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
    preparedSpec = { sampleRate, (juce::uint32) maximumBlockSize,
                     (juce::uint32) (inBus != nullptr ? inBus->getNumberOfChannels() : 0) };
    lastPreparedBlockSize = maximumBlockSize;
    lastPreparedSampleRate = sampleRate;

    stkContext.setSampleRate (sampleRate);

    meters.requestReset (sampleRate);
    startTimer (meterTimer, meterPeriodMs);

    mainChain.bindSmoothedParameters();
    mainChain.prepare (maximumBlockSize, (int) preparedSpec.numChannels, sampleRate);
    setLatencySamples (mainChain.getLatencySamples());

    const int channels = (int) preparedSpec.numChannels;
    if (doubleScratch.getNumChannels() != channels || doubleScratch.getNumSamples() != maximumBlockSize)
        doubleScratch.setSize (channels, maximumBlockSize, false, false, false);

    {
        const std::lock_guard<std::recursive_mutex> displayLock (DisplayMutex);
        irProcessor.prepare ({ sampleRate, (juce::uint32) maximumBlockSize, 1 });
        iirChain.prepare (maximumBlockSize, 1, sampleRate);
        irProcessor.processCallback = [this] (juce::AudioBuffer<double>& probe) { iirChain.process (probe); };
        irReady.store (irProcessor.isReady() ? 1 : 0);
    }

    guiSampleRate.store (sampleRate);
    prepareAnalyser();

    for (const auto& id : parameterIds)
        if (auto* raw = parameters.getRawParameterValue (id))
            parameterChanged (id, raw->load());

    mainChain.applyChangedParameters (true);
}

} // namespace t618::core
