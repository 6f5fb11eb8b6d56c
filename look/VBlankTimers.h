#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace t618::gui
{
/** Runs chosen timers of a component's MultiTimer from the display's vertical
    blank while the component is on screen. The window wakes at every vertical
    blank anyway, to paint, so a timer run there costs no wake-up of its own, and
    what it repaints is painted in the same wake. Off screen (no window yet, or
    none any more) the timers run as ordinary timers. Each keeps its own period:
    on the vertical blank a timer fires at the first blank at or after it is due,
    on average at its period. A timer due before the next blank fires a blank
    early when another (of any VBlankTimers) fires at this one, so that one paint
    serves both: its next due time stays on its own period. Where the window's
    blanks come only when asked for, each blank asks for the next one a timer is
    due at, and none while no timer runs. Message thread only. */
class VBlankTimers : private juce::ComponentListener
{
public:
    VBlankTimers (juce::Component& owner, juce::MultiTimer& timers);
    ~VBlankTimers() override;

    void startTimer (int id, int periodMs);
    /** As startTimer, from a given time of the millisecond clock on. */
    void startTimer (int id, int periodMs, double nowMs);
    void stopTimer (int id);
    bool isTimerRunning (int id) const;
    /** Whether the timers run from the vertical blank now. */
    bool runOnVBlank() const { return onVBlank; }

    /** One vertical blank: runs the timers that are due (the display calls it). */
    void vblank (double nowMs);

    /** Called as the timers move onto the vertical blank (true) and off it again
        (false), before the ordinary timers take over: work that is only worth
        doing on the blank starts and stops here. */
    std::function<void (bool onVBlank)> onHandOver;

    /** Called at every vertical blank, before the timers that are due: what must show
        at the next frame and costs next to nothing when there is nothing to do. The
        blanks come for the window's timers and repaints, so it runs at least as often
        as the window's most frequent timer. */
    std::function<void()> onFrame;

    /** Asks the window for its first blank at or after a time of the millisecond clock
        (infinity: none for now) and returns the period of its blanks in milliseconds, or
        0 where the window blanks at every period anyway. The window's own by default. */
    std::function<double (double atMs)> askForBlank;

private:
    static constexpr double longestBlankMs = 50.0; // slower, it was a stall

    struct Running
    {
        int id;
        int periodMs;
        double dueMs;
    };

    Running* find (int id);
    void askForNextBlank();
    bool anyDue (double nowMs) const;
    static bool blankIsBusy (double nowMs, double halfBlankMs);
    void componentParentHierarchyChanged (juce::Component&) override;

    juce::Component& owner;
    juce::MultiTimer& timers;
    std::vector<Running> running;
    std::vector<int> dueIds; // the timers due at a blank
    bool onVBlank = false;
    double lastBlankMs = -1.0;
    double blankPeriodMs = 0.0; // the window's, where it gives blanks when asked
    juce::VBlankAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (VBlankTimers)
};
} // namespace t618::gui
