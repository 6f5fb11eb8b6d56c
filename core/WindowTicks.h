#pragma once

namespace t618::core
{
/** What an open window does for the instance's timers: while it is open the instance
    never stands by, and while it is on screen its vertical blank runs the meter and
    housekeeping ticks, which would otherwise wake the message thread between the
    blanks. Message thread. */
class WindowTicks
{
public:
    /** The periods at which a window runs the two ticks. */
    static constexpr int meterPeriodMs = 50;
    static constexpr int housekeepingPeriodMs = 40;

    virtual ~WindowTicks() = default;

    /** An editor opened on this instance, or closed. */
    virtual void windowOpened() = 0;
    virtual void windowClosed() = 0;

    /** One meter tick, run from the window's vertical blank. */
    virtual void tickMetersFromWindow() = 0;
    /** One housekeeping tick, run from the window's vertical blank. */
    virtual void tickHousekeepingFromWindow() = 0;
    /** The window no longer runs the two ticks: the instance's own timers take over. */
    virtual void windowTicksEnded() = 0;
};
} // namespace t618::core
