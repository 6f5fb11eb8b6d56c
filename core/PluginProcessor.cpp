#include "core/PluginProcessor.h"

#include "bank/XmlSafety.h"
#include "model/Identifiers.h"
#include "model/ParameterRange.h"
#include "model/ParameterText.h"
#include "model/StepTables.h"

#include <cmath>

namespace t618::core
{
//==============================================================================
bool messageThreadIsResponsive (int timeoutMs)
{
    auto event = std::make_shared<juce::WaitableEvent>();
    if (! juce::MessageManager::callAsync ([event] { event->signal(); }))
        return false;
    return event->wait (timeoutMs);
}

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

    bypassParameter = dynamic_cast<juce::AudioParameterBool*> (parameters.getParameter (ids::bypassBtn));
    mainChain.setHostBypassFlag (&hostBypassed);
    iirChain.setHostBypassFlag (&hostBypassed);

    for (const auto& id : parameterIds)
        parameters.addParameterListener (id, this);

    writeFactoryDefaultIfMissing();

    startTimer (housekeepingTimer, housekeepingPeriodMs);
    timerCallback (housekeepingTimer);

    setProcessingPrecision (juce::AudioProcessor::doublePrecision);

    // Oversampler switches of "main" take the audio-callback lock, so they never overlap a block.
    mainChain.setOversamplingLock (&getCallbackLock());
}

PluginProcessor::~PluginProcessor()
{
    // A host may destroy us from another thread while the message loop runs: hold
    // the message-manager lock so GUI timers and async calls cannot run while the
    // members go, but never wait on a message thread that does not answer.
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
    {
        if (! mm->isThisTheMessageThread() && ! mm->currentThreadHasLockedMessageManager()
            && ! mm->hasStopMessageBeenSent())
        {
            if (messageThreadIsResponsive (500))
                messageManagerLock.enter();
        }
    }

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

void PluginProcessor::prepareChains (double sampleRate, int blockSize)
{
    auto* inBus = getBus (true, 0);
    preparedSpec = { sampleRate, (juce::uint32) blockSize,
                     (juce::uint32) (inBus != nullptr ? inBus->getNumberOfChannels() : 0) };
    lastPreparedBlockSize = blockSize;
    lastPreparedSampleRate = sampleRate;

    stkContext.setSampleRate (sampleRate);

    mainChain.bindSmoothedParameters (parameters);
    mainChain.prepare (blockSize, (int) preparedSpec.numChannels, sampleRate);
    setLatencySamples (mainChain.getLatencySamples());

    const int channels = (int) preparedSpec.numChannels;
    if (doubleScratch.getNumChannels() != channels || doubleScratch.getNumSamples() != blockSize)
        doubleScratch.setSize (channels, blockSize, false, false, false);

    {
        const std::lock_guard<std::recursive_mutex> displayLock (DisplayMutex);
        iirChain.prepare (blockSize, 1, sampleRate);
    }

    guiSampleRate.store (sampleRate);

    for (const auto& id : parameterIds)
        if (auto* raw = parameters.getRawParameterValue (id))
            parameterChanged (id, raw->load());

    mainChain.applyChangedParameters (true);
}

//==============================================================================
void PluginProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    auto* raw = parameters.getRawParameterValue (parameterID);
    if (std::isfinite (newValue) && (raw == nullptr || std::isfinite (raw->load())))
    {
        mainChain.setParameter (parameterID, newValue);
        iirCopyPending.store (true);
        curveFollowUpCount.store (20);
        curveFollowUpPending.store (true);
        return;
    }

    const int i = parameterIds.indexOf (parameterID);
    if (i >= 0 && i < 64)
        badParameterMask.fetch_or ((juce::uint64) 1 << i);
}

void PluginProcessor::timerCallback (int timerID)
{
    switch (timerID)
    {
        case housekeepingTimer: housekeepingTick(); break;
        case curveFollowUpTimer:
            if (curveFollowUpCount.fetch_sub (1) - 1 <= 0)
                stopTimer (curveFollowUpTimer);
            break;
        default: break;
    }
}

void PluginProcessor::housekeepingTick()
{
    // Parameters that received a non-finite value go back to their defaults, host notified.
    const auto mask = badParameterMask.exchange (0);
    for (int i = 0; i < parameterIds.size() && i < 64; ++i)
        if ((mask >> i) & 1u)
            if (auto* p = parameters.getParameter (parameterIds[i]))
                p->setValueNotifyingHost (p->getDefaultValue());

    if (reprepareRequested.exchange (false) && lastPreparedSampleRate > 0.0 && lastPreparedBlockSize > 0)
    {
        const std::lock_guard<std::recursive_mutex> lock (ProcessorMutex);
        const juce::ScopedLock callbackLock (getCallbackLock());
        prepareToPlay (lastPreparedSampleRate, lastPreparedBlockSize);
    }

    if (mainChain.getLatencySamples() != getLatencySamples())
        setLatencySamples (mainChain.getLatencySamples());

    if (curveFollowUpPending.exchange (false))
        startTimer (curveFollowUpTimer, 50);
}

//==============================================================================
void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A corrupt or hostile session chunk is refused whole; nothing already held is lost.
    if (data == nullptr || sizeInBytes <= 0 || sizeInBytes > 65536)
        return;
    if (auto xml = bank::parseBinaryXmlSafely (data, (size_t) sizeInBytes))
        if (xml->hasTagName (ids::stateType))
            parameters.replaceState (juce::ValueTree::fromXml (*xml));
}

//==============================================================================
void PluginProcessor::addToTree (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& id,
                                 const juce::String& name, juce::Atomic<float>& target, float min, float max,
                                 float interval, float skew, bool symmetricSkew, ValueToText valueToText,
                                 TextToValue textToValue)
{
    parameterIds.add (id);
    const float defaultValue = target.get();
    if (! textToValue)
        textToValue = [] (const juce::String& t) { return ParameterText::leadingNumber (t); };

    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction (valueToText)
                          .withValueFromStringFunction (
                              [textToValue, defaultValue] (const juce::String& t)
                              {
                                  const float v = textToValue (t);
                                  return std::isfinite (v) ? v : defaultValue;
                              });

    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { id, 1 }, name, ParameterRange::make (min, max, interval, skew, symmetricSkew), defaultValue,
        attributes));
}

void PluginProcessor::addToTree (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& id,
                                 const juce::String& name, juce::Atomic<float>& target, ValueToText valueToText,
                                 TextToValue textToValue)
{
    parameterIds.add (id);
    if (! textToValue)
    {
        const auto onText = valueToText (1.0f, 1024);
        const auto offText = valueToText (0.0f, 1024);
        textToValue = [onText, offText] (const juce::String& t)
        { return ParameterText::parseSwitchText (t, onText, offText); };
    }

    auto attributes =
        juce::AudioParameterBoolAttributes()
            .withStringFromValueFunction ([valueToText] (bool v, int maxLen)
                                          { return valueToText (v ? 1.0f : 0.0f, maxLen); })
            .withValueFromStringFunction ([textToValue] (const juce::String& t) { return textToValue (t) > 0.5f; });

    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, target.get() != 0.0f,
                                                            attributes));
}
} // namespace t618::core
