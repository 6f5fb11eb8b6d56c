// The instance's upkeep on the message thread, and its standby: the meter tick and
// its holds, non-finite values repaired, recovery after a bad block, latency and the
// EQ curve's refreshes; while closed with nothing to do, the timers stand still and
// the process-wide watch looks after it.

#include "core/Housekeeping.h"

#include "core/EqCurveRefresh.h"
#include "core/LevelMeters.h"
#include "core/ParameterRows.h"
#include "core/ParameterTreeFlush.h"
#include "core/RepairRequests.h"
#include "core/UntoldSwitchStates.h"

namespace t618::core
{
Housekeeping::Housekeeping (Parts p, InstanceCalls c) : parts (p), calls (std::move (c))
{
    MessageThreadNudge::join (standbyHooks);
}

Housekeeping::~Housekeeping()
{
    stop();
}

void Housekeeping::start()
{
    startTimer (housekeepingTimer, housekeepingPeriodMs);
    timerCallback (housekeepingTimer);
}

void Housekeeping::stop()
{
    StandbyWatch::leave (standbyHooks);
    MessageThreadNudge::leave (standbyHooks);
    for (const int id : { housekeepingTimer, meterTimer, leftReleaseTimer, rightReleaseTimer, curveFollowUpTimer })
        stopTimer (id);
}

void Housekeeping::timerCallback (int timerID)
{
    noteMessageThread();
    switch (timerID)
    {
        case meterTimer:
            leaveStandby(); // started by a preparation on another thread
            tickMeters();
            break;
        case leftReleaseTimer:
            parts.meters.releaseHold (LevelMeters::left);
            stopTimer (leftReleaseTimer);
            break;
        case rightReleaseTimer:
            parts.meters.releaseHold (LevelMeters::right);
            stopTimer (rightReleaseTimer);
            break;
        case housekeepingTimer: housekeepingTimerFired(); break;
        case curveFollowUpTimer: curveFollowUpTick(); break;
        default: break;
    }
}

void Housekeeping::tickMetersFromWindow()
{
    leaveStandby();
    meterTicksFromWindow = true;
    // Also one started by a preparation on another thread as the window took over.
    if (isTimerRunning (meterTimer))
        stopTimer (meterTimer);
    if (metersTicking)
        tickMeters();
}

void Housekeeping::housekeepingTimerFired()
{
    leaveStandby(); // started by a preparation on another thread

    // Standing by for a window whose ticks come: nothing to do, unless a value that
    // must go back to its default is pending (it may be what keeps the window's loop
    // from its blanks).
    const bool windowTicksCome =
        housekeepingFromWindow
        && juce::Time::getMillisecondCounter() - lastWindowHousekeepingMs < (juce::uint32) housekeepingStandbyMs;
    if (windowTicksCome && ! parts.repairs.anyBadParameter())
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

void Housekeeping::tickHousekeepingFromWindow()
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

void Housekeeping::windowTicksEnded()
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

void Housekeeping::tickMeters()
{
    // Starting a running hold timer restarts its period: the hold counts from the last rise.
    const auto restarts = parts.meters.tick();
    if (restarts.left)
        startTimer (leftReleaseTimer, meterHoldMs);
    if (restarts.right)
        startTimer (rightReleaseTimer, meterHoldMs);
}

void Housekeeping::housekeepingTick()
{
    // Parameters that received a non-finite value go back to their defaults, host notified.
    const auto mask = parts.repairs.takeBadParameters();
    for (int i = 0; i < param::count && i < RepairRequests::maskBits; ++i)
        if ((mask >> i) & 1u)
        {
            auto& p = parts.rows.parameter ((param::Index) i);
            p.setValueNotifyingHost (p.getDefaultValue());
        }

    // Not from a constructor off the message thread: the host hears of it only from there.
    if (juce::MessageManager::existsAndIsCurrentThread())
        parts.untoldSwitchStates.tellHost();

    if (parts.repairs.takeReprepare())
        calls.prepareAgain();

    calls.reportLatency();

    parts.curve.refreshIfRequested (calls.controlSnapshot);

    if (parts.curve.takeFollowUpStart())
        startTimer (curveFollowUpTimer, curveFollowUpPeriodMs);
}

void Housekeeping::curveFollowUpTick()
{
    if (! parts.curve.followUpTick())
        stopTimer (curveFollowUpTimer);
}

bool Housekeeping::hasNothingToDo()
{
    // A window runs the ticks, or reads the meters.
    if (openWindows > 0 || editors.any() || housekeepingFromWindow || meterTicksFromWindow.load())
        return false;

    // Work for the housekeeping tick (a curve request waits anyway until a preparation).
    if (parts.repairs.anyBadParameter() || parts.untoldSwitchStates.any() || parts.repairs.isReprepareRequested()
        || parts.curve.hasPendingWork() || calls.latencyUnreported())
        return false;
    for (const int id : { curveFollowUpTimer, leftReleaseTimer, rightReleaseTimer })
        if (isTimerRunning (id))
            return false;

    // Meters moving, or levels since the last tick that move them.
    return parts.meters.settle();
}

void Housekeeping::enterStandby()
{
    stopTimer (meterTimer);
    stopTimer (housekeepingTimer);
    parts.treeFlush.flushAndStop();
    standingBy.store (true);
    StandbyWatch::join (standbyHooks);
}

void Housekeeping::leaveStandby()
{
    if (! standingBy.exchange (false))
        return;
    StandbyWatch::leave (standbyHooks);
    parts.treeFlush.flushAndRun();
    startTimer (housekeepingTimer, housekeepingFromWindow ? housekeepingStandbyMs : housekeepingPeriodMs);
    if (metersTicking.load() && ! meterTicksFromWindow.load())
        startTimer (meterTimer, meterPeriodMs);
}

void Housekeeping::standbyRound()
{
    if (! hasNothingToDo())
        leaveStandby();
}

void Housekeeping::wakeOnMessageThread()
{
    // Only a timer's tick stands an instance by, so the thread is known by then.
    if (standingBy.load() && isOnMessageThread())
        leaveStandby();
}

void Housekeeping::wakeSoon() noexcept
{
    // Only a timer's tick stands an instance by or hands its housekeeping to a window,
    // so the thread is known by then.
    if (! isOnMessageThread())
        return;
    if (standingBy.load() || (housekeepingFromWindow && parts.repairs.anyBadParameter()))
        MessageThreadNudge::nudge (standbyHooks);
}

void Housekeeping::nudged()
{
    // A value echoing between a slider and its parameter may keep an open window from
    // its ticks: the instance's own timer repairs it.
    if (housekeepingFromWindow && parts.repairs.anyBadParameter()
        && getTimerInterval (housekeepingTimer) != housekeepingPeriodMs)
        startTimer (housekeepingTimer, housekeepingPeriodMs);
    parts.untoldSwitchStates.tellHost();
    leaveStandby();
}

void Housekeeping::noteMessageThread() noexcept
{
    messageThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
}

bool Housekeeping::isOnMessageThread() const noexcept
{
    return juce::Thread::getCurrentThreadId() == messageThread.load (std::memory_order_relaxed);
}

void Housekeeping::prepared()
{
    metersTicking = true;
    if (! meterTicksFromWindow)
        startTimer (meterTimer, meterPeriodMs);
    if (! standingBy.load())
        return;
    if (juce::MessageManager::existsAndIsCurrentThread())
        leaveStandby();
    else
        startTimer (housekeepingTimer, housekeepingPeriodMs);
}

void Housekeeping::wakeForEditor()
{
    leaveStandby();
}

void Housekeeping::windowOpened()
{
    ++openWindows;
    leaveStandby();
}

void Housekeeping::windowClosed()
{
    openWindows = juce::jmax (0, openWindows - 1);
}
} // namespace t618::core
