#pragma once

#include "core/ControlSnapshot.h"
#include "core/EditorCount.h"
#include "core/MessageThreadNudge.h"
#include "core/StandbyWatch.h"
#include "core/WindowTicks.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace t618::core
{
class EqCurveRefresh;
class LevelMeters;
class ParameterRows;
class ParameterTreeFlush;
class RepairRequests;
class UntoldSwitchStates;

/** The instance's message-thread upkeep and its standby. Its timers tick the meters
    and their holds, run the housekeeping (non-finite values repaired, the host told of
    switch states and latency, a preparation again after a failed block, the EQ
    curve's refreshes) and the curve's follow-ups. An open window on screen runs the
    meter and housekeeping ticks from its vertical blank instead (WindowTicks).

    Standing by. A closed instance with nothing to do (meters at rest, nothing to
    repair, measure or report) stops its meter and housekeeping timers and joins the
    process-wide StandbyWatch: each of their ticks would wake the framework's timer
    thread twice and the message thread once, for nothing. Events of the message
    thread (a parameter change, a curve request, a preparation, an editor opening)
    wake it at once; what the audio thread leaves (levels for the meters, a value to
    repair, a failed block) waits for the watch's next round, since starting a timer
    takes a lock the audio thread must not take.

    Threads: the message thread, but for the wakes, prepared() and isStandingBy(). */
class Housekeeping : public juce::MultiTimer, public WindowTicks
{
public:
    enum TimerIds
    {
        meterTimer = 3,
        leftReleaseTimer = 4,
        rightReleaseTimer = 5,
        housekeepingTimer = 6,
        curveFollowUpTimer = 7
    };

    /** The housekeeping timer's period while a window runs the ticks. */
    static constexpr int housekeepingStandbyMs = 200;
    static constexpr int meterHoldMs = 1000;
    static constexpr int curveFollowUpPeriodMs = 50;

    /** The parts of the instance the housekeeping looks after. */
    struct Parts
    {
        const ParameterRows& rows;
        RepairRequests& repairs;
        UntoldSwitchStates& untoldSwitchStates;
        EqCurveRefresh& curve;
        LevelMeters& meters;
        ParameterTreeFlush& treeFlush;
    };

    /** What only the instance itself can do (message thread). */
    struct InstanceCalls
    {
        /** Prepares the chains again with the last sizes, if there were any. */
        std::function<void()> prepareAgain;
        /** Tells the host the chain's latency if it changed, unless a preparation on
            another thread is under way (it reports the latency itself). */
        std::function<void()> reportLatency;
        /** True while the host has not heard the chain's latency, or a preparation
            on another thread is under way. */
        std::function<bool()> latencyUnreported;
        /** The controls as the window shows them now, for the curve's refresh. */
        std::function<ControlSnapshot()> controlSnapshot;
    };

    Housekeeping (Parts parts, InstanceCalls calls);
    ~Housekeeping() override;

    /** Starts the housekeeping timer and runs its first tick (the instance's constructor). */
    void start();
    /** Stops every timer and leaves the watch and the nudges; no callback runs after it. */
    void stop();

    void timerCallback (int timerID) override;
    /** One meter tick, with the hold timers it restarts. */
    void tickMeters();

    /** A preparation, on whatever thread the host prepares: the meters tick from now
        on, and a standing instance wakes (at once on the message thread, else with its
        timers' first tick). */
    void prepared();

    /** An editor is about to be made on this instance, or was made: none stands by
        while one exists (counted without the framework's editor lock, see EditorCount). */
    void wakeForEditor();
    void countEditor (juce::Component& editor) { editors.add (editor); }

    /** Wakes a standing instance at once when called on the message thread; elsewhere
        (the audio thread) the watch's next round finds what was left. */
    void wakeOnMessageThread();
    /** For a parameter's listener, which runs under the framework's listener lock and
        so takes no lock itself: on the message thread, a nudge has the work done on the
        loop's next turn; elsewhere the watch's next round finds it. */
    void wakeSoon() noexcept;
    /** Has the message thread's next turn tell the host of untold switch states and
        wake the instance. Any thread but the audio thread. */
    void nudge() noexcept { MessageThreadNudge::nudge (standbyHooks); }

    /** True while its own timers stand still and the watch looks after it. */
    bool isStandingBy() const noexcept { return standingBy.load(); }

    // WindowTicks
    void windowOpened() override;
    void windowClosed() override;
    /** Meanwhile the own meter timer stands still. */
    void tickMetersFromWindow() override;
    /** The own housekeeping timer then only stands by, at a slower period: it runs the
        tick only when the window's have stopped coming for that long, or, at its own
        period again, while a non-finite value waits to go back to its default: a slider
        fed one sends it back, message after message, and keeps the window's loop from
        its blanks. */
    void tickHousekeepingFromWindow() override;
    void windowTicksEnded() override;

private:
    Parts parts;
    InstanceCalls calls;

    // Whether a window runs the meter ticks, and whether the meters tick at all yet
    // (from the first preparation on).
    std::atomic<bool> meterTicksFromWindow { false }, metersTicking { false };
    // Whether a window runs the housekeeping ticks, and when it last ran one (message thread).
    bool housekeepingFromWindow = false;
    juce::uint32 lastWindowHousekeepingMs = 0;

    // What wakes a standing instance: the watch's rounds and the message thread's nudges.
    class StandbyHooks : public StandbyWatch::Member, public MessageThreadNudge::Client
    {
    public:
        explicit StandbyHooks (Housekeeping& h) : housekeeping (h) {}
        void standbyRound() override { housekeeping.standbyRound(); }
        void nudged() override { housekeeping.nudged(); }

    private:
        Housekeeping& housekeeping;
    };
    StandbyHooks standbyHooks { *this };
    std::atomic<bool> standingBy { false };
    int openWindows = 0;
    EditorCount editors;

    /** The message thread as the timers and the window's housekeeping ticks meet it
        (none before): code that may run on the audio thread compares with it, as
        asking the framework (MessageManager::existsAndIsCurrentThread) locks a mutex. */
    std::atomic<juce::Thread::ThreadID> messageThread { nullptr };
    void noteMessageThread() noexcept;
    bool isOnMessageThread() const noexcept;

    void housekeepingTimerFired();
    void housekeepingTick();
    void curveFollowUpTick();

    bool hasNothingToDo();
    void enterStandby();
    void leaveStandby();
    void standbyRound();
    void nudged();

    JUCE_DECLARE_NON_COPYABLE (Housekeeping)
};
} // namespace t618::core
