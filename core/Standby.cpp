// The processor's standby: while it is closed and has nothing to do, its meter and
// housekeeping timers stand still and the process-wide watch looks after it.

#include "core/PluginProcessor.h"

#include "core/SignalChains.h"

namespace t618::core
{
bool PluginProcessor::hasNothingToDo()
{
    // A window runs the ticks, or reads the meters.
    if (openWindows > 0 || editors.any() || housekeepingFromWindow || meterTicksFromWindow.load())
        return false;

    // Work for the housekeeping tick (a curve request waits anyway until a preparation).
    if (repairs.anyBadParameter() || untoldSwitchStates.any() || repairs.isReprepareRequested()
        || curve.hasPendingWork() || latencyUnreported())
        return false;
    for (const int id : { curveFollowUpTimer, leftReleaseTimer, rightReleaseTimer })
        if (isTimerRunning (id))
            return false;

    // Meters moving, or levels since the last tick that move them.
    return instanceLevels.getLevelMeters().settle();
}

void PluginProcessor::enterStandby()
{
    stopTimer (meterTimer);
    stopTimer (housekeepingTimer);
    treeFlush.flushAndStop();
    standingBy.store (true);
    StandbyWatch::join (standbyHooks);
}

void PluginProcessor::leaveStandby()
{
    if (! standingBy.exchange (false))
        return;
    StandbyWatch::leave (standbyHooks);
    treeFlush.flushAndRun();
    startTimer (housekeepingTimer, housekeepingFromWindow ? housekeepingStandbyMs : housekeepingPeriodMs);
    if (metersTicking.load() && ! meterTicksFromWindow.load())
        startTimer (meterTimer, meterPeriodMs);
}

void PluginProcessor::standbyRound()
{
    if (! hasNothingToDo())
        leaveStandby();
}

void PluginProcessor::wakeOnMessageThread()
{
    // Only a timer's tick stands an instance by, so the thread is known by then.
    if (standingBy.load() && isOnMessageThread())
        leaveStandby();
}

void PluginProcessor::wakeSoon() noexcept
{
    // Only a timer's tick stands an instance by or hands its housekeeping to a window,
    // so the thread is known by then.
    if (! isOnMessageThread())
        return;
    if (standingBy.load() || (housekeepingFromWindow && repairs.anyBadParameter()))
        MessageThreadNudge::nudge (standbyHooks);
}

void PluginProcessor::nudged()
{
    // A value echoing between a slider and its parameter may keep an open window from
    // its ticks: the instance's own timer repairs it.
    if (housekeepingFromWindow && repairs.anyBadParameter()
        && getTimerInterval (housekeepingTimer) != housekeepingPeriodMs)
        startTimer (housekeepingTimer, housekeepingPeriodMs);
    untoldSwitchStates.tellHost();
    leaveStandby();
}

bool PluginProcessor::latencyUnreported()
{
    const std::unique_lock<std::recursive_mutex> preparing (ProcessorMutex, std::try_to_lock);
    return ! preparing.owns_lock() || chains->getMain().getLatencySamples() != getLatencySamples();
}

void PluginProcessor::noteMessageThread() noexcept
{
    messageThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
}

bool PluginProcessor::isOnMessageThread() const noexcept
{
    return juce::Thread::getCurrentThreadId() == messageThread.load (std::memory_order_relaxed);
}

void PluginProcessor::wakeForPreparation()
{
    if (! standingBy.load())
        return;
    if (juce::MessageManager::existsAndIsCurrentThread())
        leaveStandby();
    else
        startTimer (housekeepingTimer, housekeepingPeriodMs);
}

void PluginProcessor::windowOpened()
{
    ++openWindows;
    leaveStandby();
}

void PluginProcessor::windowClosed()
{
    openWindows = juce::jmax (0, openWindows - 1);
}
} // namespace t618::core
