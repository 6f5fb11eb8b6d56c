// The processor's message-thread upkeep: parameter changes forwarded to the
// chains, non-finite values repaired, recovery after a bad block, latency.

#include "core/PluginProcessor.h"

#include <cmath>

namespace t618::core
{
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

} // namespace t618::core
