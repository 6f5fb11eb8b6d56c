// The processor's message-thread upkeep: parameter changes forwarded to the
// chains, non-finite values repaired, recovery after a bad block, latency, the
// meter tick and its holds, and the EQ curve's refreshes.

#include "core/PluginProcessor.h"

#include "core/SignalChains.h"

#include <cmath>

namespace t618::core
{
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
        wakeSoon();
        return;
    }

    repairs.markBadParameter (index);
}

void PluginProcessor::timerCallback (int timerID)
{
    noteMessageThread();
    switch (timerID)
    {
        case meterTimer:
            leaveStandby(); // started by a preparation on another thread
            tickMeters();
            break;
        case leftReleaseTimer:
            instanceLevels.getLevelMeters().releaseHold (LevelMeters::left);
            stopTimer (leftReleaseTimer);
            break;
        case rightReleaseTimer:
            instanceLevels.getLevelMeters().releaseHold (LevelMeters::right);
            stopTimer (rightReleaseTimer);
            break;
        case housekeepingTimer: housekeepingTimerFired(); break;
        case curveFollowUpTimer: curveFollowUpTick(); break;
        default: break;
    }
}

void PluginProcessor::tickMetersFromWindow()
{
    leaveStandby();
    meterTicksFromWindow = true;
    // Also one started by a preparation on another thread as the window took over.
    if (isTimerRunning (meterTimer))
        stopTimer (meterTimer);
    if (metersTicking)
        tickMeters();
}

void PluginProcessor::housekeepingTimerFired()
{
    leaveStandby(); // started by a preparation on another thread

    // Standing by for a window whose ticks come: nothing to do, unless a value that
    // must go back to its default is pending (it may be what keeps the window's loop
    // from its blanks).
    const bool windowTicksCome =
        housekeepingFromWindow
        && juce::Time::getMillisecondCounter() - lastWindowHousekeepingMs < (juce::uint32) housekeepingStandbyMs;
    if (windowTicksCome && ! repairs.anyBadParameter())
    {
        if (getTimerInterval (housekeepingTimer) != housekeepingStandbyMs)
            startTimer (housekeepingTimer, housekeepingStandbyMs);
        return;
    }
    housekeepingTick();
    // Not from a constructor off the message thread: the watch is the message thread's.
    if (juce::MessageManager::existsAndIsCurrentThread() && hasNothingToDo())
        enterStandby();
}

void PluginProcessor::tickHousekeepingFromWindow()
{
    noteMessageThread();
    leaveStandby();
    lastWindowHousekeepingMs = juce::Time::getMillisecondCounter();
    if (! housekeepingFromWindow)
    {
        housekeepingFromWindow = true;
        startTimer (housekeepingTimer, housekeepingStandbyMs);
    }
    housekeepingTick();
}

void PluginProcessor::windowTicksEnded()
{
    leaveStandby();
    meterTicksFromWindow = false;
    if (metersTicking)
        startTimer (meterTimer, meterPeriodMs);
    if (housekeepingFromWindow)
    {
        housekeepingFromWindow = false;
        startTimer (housekeepingTimer, housekeepingPeriodMs);
    }
}

void PluginProcessor::tickMeters()
{
    // Starting a running hold timer restarts its period: the hold counts from the last rise.
    const auto restarts = instanceLevels.getLevelMeters().tick();
    if (restarts.left)
        startTimer (leftReleaseTimer, meterHoldMs);
    if (restarts.right)
        startTimer (rightReleaseTimer, meterHoldMs);
}

void PluginProcessor::housekeepingTick()
{
    // Parameters that received a non-finite value go back to their defaults, host notified.
    const auto mask = repairs.takeBadParameters();
    for (int i = 0; i < param::count && i < RepairRequests::maskBits; ++i)
        if ((mask >> i) & 1u)
        {
            auto& p = parameterRows.parameter ((param::Index) i);
            p.setValueNotifyingHost (p.getDefaultValue());
        }

    // Not from a constructor off the message thread: the host hears of it only from there.
    if (juce::MessageManager::existsAndIsCurrentThread())
        untoldSwitchStates.tellHost();

    if (repairs.takeReprepare() && lastPreparedSampleRate > 0.0 && lastPreparedBlockSize > 0)
    {
        const std::lock_guard<std::recursive_mutex> lock (ProcessorMutex);
        const juce::ScopedLock audioLock (getCallbackLock());
        prepareToPlay (lastPreparedSampleRate, lastPreparedBlockSize);
    }

    // A preparation on the host's thread writes the latency under ProcessorMutex and
    // reports it itself: a tick that finds it busy leaves it be.
    if (const std::unique_lock<std::recursive_mutex> preparing (ProcessorMutex, std::try_to_lock);
        preparing.owns_lock() && chains->getMain().getLatencySamples() != getLatencySamples())
        setLatencySamples (chains->getMain().getLatencySamples());

    curve.refreshIfRequested ([this] { return getControlSnapshot(); });

    if (curve.takeFollowUpStart())
        startTimer (curveFollowUpTimer, curveFollowUpPeriodMs);
}

void PluginProcessor::curveFollowUpTick()
{
    if (! curve.followUpTick())
        stopTimer (curveFollowUpTimer);
}
} // namespace t618::core
