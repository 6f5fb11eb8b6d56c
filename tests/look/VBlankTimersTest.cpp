// Timers on the display's vertical blank: on screen they cost the window no
// wake-up of their own and keep their periods; off screen they are ordinary
// timers.

#include "look/VBlankTimers.h"
#include "look/GuiTestSupport.h"

#include <cmath>
#include <limits>
#include <map>
#include <vector>

using namespace t618;
using namespace t618test;

namespace
{
/** A component with a multi-timer that counts its callbacks. */
struct Counting : juce::Component, juce::MultiTimer
{
    void timerCallback (int id) override { ++calls[id]; }
    std::map<int, int> calls;
};

constexpr int fast = 1, slow = 2;
} // namespace

TEST (VBlankTimers, OffScreenTheyAreOrdinaryTimers)
{
    Counting c;
    gui::VBlankTimers timers (c, c);
    timers.startTimer (fast, 30);
    EXPECT_TRUE (c.isTimerRunning (fast));
    EXPECT_TRUE (timers.isTimerRunning (fast));
    timers.stopTimer (fast);
    EXPECT_FALSE (c.isTimerRunning (fast));
    EXPECT_FALSE (timers.isTimerRunning (fast));
}

TEST (VBlankTimers, OnTheBlankEachKeepsItsPeriodAndNeedsNoTimerOfItsOwn)
{
    Counting c;
    gui::VBlankTimers timers (c, c);
    const double start = juce::Time::getMillisecondCounterHiRes();
    timers.startTimer (fast, 30);
    timers.startTimer (slow, 100);

    // A second of 60 Hz vertical blanks.
    for (int frame = 1; frame <= 61; ++frame)
        timers.vblank (start + frame * 1000.0 / 60.0);

    EXPECT_TRUE (timers.runOnVBlank());
    EXPECT_FALSE (c.isTimerRunning (fast)) << "no wake-up of its own";
    EXPECT_FALSE (c.isTimerRunning (slow));
    EXPECT_TRUE (timers.isTimerRunning (fast));
    EXPECT_NEAR (c.calls[fast], 33, 1);
    EXPECT_EQ (c.calls[slow], 10);
}

TEST (VBlankTimers, NoneFiresBeforeItIsDueAndAStoppedOneNever)
{
    Counting c;
    gui::VBlankTimers timers (c, c);
    const double start = juce::Time::getMillisecondCounterHiRes();
    timers.startTimer (fast, 30);
    timers.vblank (start + 29.0);
    EXPECT_EQ (c.calls[fast], 0);
    timers.vblank (start + 31.0);
    EXPECT_EQ (c.calls[fast], 1);
    timers.stopTimer (fast);
    timers.vblank (start + 100.0);
    EXPECT_EQ (c.calls[fast], 1);
    EXPECT_FALSE (timers.isTimerRunning (fast));
}

TEST (VBlankTimers, AfterAStallTheyGoOnWithoutABurst)
{
    Counting c;
    gui::VBlankTimers timers (c, c);
    const double start = juce::Time::getMillisecondCounterHiRes();
    timers.startTimer (fast, 30);
    timers.vblank (start + 1000.0); // the window was frozen for a second
    timers.vblank (start + 1010.0);
    EXPECT_EQ (c.calls[fast], 1);
    timers.vblank (start + 1031.0);
    EXPECT_EQ (c.calls[fast], 2);
}

TEST (VBlankTimers, OffTheScreenAgainTheOrdinaryTimersTakeOver)
{
    juce::Component parent;
    Counting c;
    parent.addAndMakeVisible (c);
    gui::VBlankTimers timers (c, c);
    timers.startTimer (fast, 30);
    timers.vblank (juce::Time::getMillisecondCounterHiRes() + 40.0); // as if on screen
    ASSERT_TRUE (timers.runOnVBlank());
    ASSERT_FALSE (c.isTimerRunning (fast));

    parent.removeChildComponent (&c); // in no window: no vertical blank to come
    EXPECT_FALSE (timers.runOnVBlank());
    EXPECT_TRUE (c.isTimerRunning (fast));
    EXPECT_TRUE (timers.isTimerRunning (fast));
}

TEST (VBlankTimers, TheHandOverIsToldAndWhatItStartsRunsOnlyOnTheBlank)
{
    juce::Component parent;
    Counting c;
    parent.addAndMakeVisible (c);
    gui::VBlankTimers timers (c, c);
    std::vector<bool> handOvers;
    timers.onHandOver = [&] (bool onVBlank)
    {
        handOvers.push_back (onVBlank);
        if (onVBlank)
            timers.startTimer (slow, 100);
        else
            timers.stopTimer (slow);
    };
    timers.startTimer (fast, 30);
    const double start = juce::Time::getMillisecondCounterHiRes();
    timers.vblank (start + 40.0); // as if on screen
    timers.vblank (start + 50.0);
    EXPECT_EQ (handOvers, std::vector<bool> { true }) << "once, at the first blank";
    EXPECT_TRUE (timers.isTimerRunning (slow));
    EXPECT_FALSE (c.isTimerRunning (slow)) << "no timer of its own";
    timers.vblank (start + 141.0);
    EXPECT_EQ (c.calls[slow], 1);

    parent.removeChildComponent (&c);
    EXPECT_EQ (handOvers, (std::vector<bool> { true, false }));
    EXPECT_FALSE (c.isTimerRunning (slow)) << "stopped before the ordinary timers took over";
    EXPECT_TRUE (c.isTimerRunning (fast));
}

TEST (VBlankTimers, EveryFrameIsToldBeforeTheTimersDueInIt)
{
    Counting c;
    gui::VBlankTimers timers (c, c);
    std::vector<juce::String> order;
    timers.onFrame = [&] { order.push_back ("frame after " + juce::String (c.calls[fast]) + " ticks"); };
    timers.startTimer (fast, 30);
    const double start = juce::Time::getMillisecondCounterHiRes();
    for (int frame = 1; frame <= 3; ++frame)
        timers.vblank (start + frame * 20.0); // the timer is due at the second and third
    EXPECT_EQ (order,
               (std::vector<juce::String> { "frame after 0 ticks", "frame after 0 ticks", "frame after 1 ticks" }));
    EXPECT_EQ (c.calls[fast], 2);
}

TEST (VBlankTimers, ATimerDueBeforeTheNextBlankFiresWithAnotherAndKeepsItsPeriod)
{
    // Two windows' timers, as the display's frames and the editor's meters: one due
    // before the next blank fires at a blank at which another fires, a blank early at
    // most. Fired on their own blanks, 40 and 50 ms at 60 Hz would have work at 35
    // blanks a second, 40 and 100 ms at 30, 30 and 50 ms at 40, 40 and 50 ms at 100 Hz
    // at 40.
    struct Case
    {
        double blankHz;
        int framePeriodMs, meterPeriodMs;
        double meterStartMs; // after the frames'
        double blanksWithWorkASecond;
    };
    for (const auto& c :
         { Case { 60.0, 40, 50, 0.0, 25.0 }, Case { 60.0, 40, 50, 7.0, 25.0 }, Case { 60.0, 40, 50, 21.0, 25.0 },
           Case { 60.0, 40, 100, 12.0, 25.0 }, Case { 60.0, 30, 50, 3.0, 33.4 }, Case { 100.0, 40, 50, 7.0, 30.0 } })
    {
        SCOPED_TRACE (juce::String (c.blankHz) + " Hz, " + juce::String (c.framePeriodMs) + " and "
                      + juce::String (c.meterPeriodMs) + " ms, " + juce::String (c.meterStartMs) + " ms apart");
        Counting display, editor;
        gui::VBlankTimers displayTimers (display, display), editorTimers (editor, editor);
        // A clock of its own, far from the blanks of any other test.
        const double blankMs = 1000.0 / c.blankHz, startMs = 1.0e9 + 0.3;
        displayTimers.startTimer (fast, c.framePeriodMs, startMs);
        editorTimers.startTimer (slow, c.meterPeriodMs, startMs + c.meterStartMs);
        const std::map<int, double> firstDueMs { { fast, startMs + c.framePeriodMs },
                                                 { slow, startMs + c.meterStartMs + c.meterPeriodMs } };
        const auto dueMs = [&] (const Counting& counting, int id, int periodMs)
        { return firstDueMs.at (id) + (counting.calls.at (id) - 1) * periodMs; };

        const int seconds = 10, blanks = (int) std::lround (seconds * c.blankHz);
        const double firstBlank = std::ceil (startMs / blankMs);
        int blanksWithWork = 0;
        double mostEarlyMs = 0.0;
        for (int b = 1; b <= blanks; ++b)
        {
            const double now = (firstBlank + b) * blankMs;
            const int framesBefore = display.calls[fast], metersBefore = editor.calls[slow];
            editorTimers.vblank (now);
            displayTimers.vblank (now);
            const bool frameFired = display.calls[fast] > framesBefore, meterFired = editor.calls[slow] > metersBefore;
            blanksWithWork += (frameFired || meterFired) ? 1 : 0;
            if (frameFired)
                mostEarlyMs = std::max (mostEarlyMs, dueMs (display, fast, c.framePeriodMs) - now);
            if (meterFired)
                mostEarlyMs = std::max (mostEarlyMs, dueMs (editor, slow, c.meterPeriodMs) - now);
        }
        EXPECT_LE (blanksWithWork, c.blanksWithWorkASecond * seconds + 1);
        EXPECT_LE (mostEarlyMs, blankMs + 1.0e-6) << "a blank early at most";
        // The average periods hold: as many calls as the timers' own periods make.
        EXPECT_NEAR (display.calls[fast], blanks * blankMs / c.framePeriodMs, 1.0);
        EXPECT_NEAR (editor.calls[slow], blanks * blankMs / c.meterPeriodMs, 1.0);
    }
}

namespace
{
/** A window whose blanks come only when asked for, one an ask, on whole periods of a
    clock of the test's own. */
struct AskedBlanks
{
    double periodMs = 1000.0 / 60.0;
    double nowMs = 0.0;
    double armedMs = std::numeric_limits<double>::infinity();
    std::vector<double> asks; // every finite ask, in order

    double ask (double atMs)
    {
        if (! std::isfinite (atMs))
            return periodMs;
        asks.push_back (atMs);
        const double next = (std::floor (nowMs / periodMs) + 1.0) * periodMs;
        armedMs = std::min (armedMs, std::max (next, std::ceil (atMs / periodMs - 1.0e-6) * periodMs));
        return periodMs;
    }
    /** The first blank at or after a time. */
    double blankAtOrAfter (double atMs) const { return std::ceil (atMs / periodMs - 1.0e-6) * periodMs; }
};
} // namespace

TEST (VBlankTimers, OnBlanksThatComeWhenAskedEachBlankHasWorkAndNoTickComesLate)
{
    // Timers of two windows' parts on one window's blanks, which come only when asked
    // for: the window wakes only at blanks with a tick due (or one due before the next
    // blank, fired with it), every tick at its first blank at or after it is due, and
    // on average at its period.
    struct Case
    {
        double blankHz;
        std::vector<int> firstPeriodsMs, secondPeriodsMs;
        double blanksASecond; // at most
    };
    for (const auto& c : { Case { 60.0, { 30 }, {}, 33.4 }, Case { 60.0, { 100 }, { 500 }, 10.0 },
                           Case { 60.0, { 40 }, { 50 }, 25.0 }, Case { 60.0, { 30, 100, 500 }, { 40, 50 }, 33.4 },
                           Case { 100.0, { 40 }, { 50 }, 30.0 }, Case { 60.0, {}, {}, 0.0 } })
    {
        SCOPED_TRACE (juce::String (c.blankHz) + " Hz, " + juce::String ((int) c.firstPeriodsMs.size()) + " and "
                      + juce::String ((int) c.secondPeriodsMs.size()) + " timers");
        AskedBlanks window;
        window.periodMs = 1000.0 / c.blankHz;
        Counting first, second;
        gui::VBlankTimers firstTimers (first, first), secondTimers (second, second);
        for (auto* t : { &firstTimers, &secondTimers })
            t->askForBlank = [&window] (double atMs) { return window.ask (atMs); };

        // A clock of its own, far from the blanks of any other test.
        const double startMs = 5.0e5 + 0.3;
        struct Tick
        {
            Counting* counting;
            int id, periodMs;
            double firstDueMs;
        };
        std::vector<Tick> ticks;
        for (size_t i = 0; i < c.firstPeriodsMs.size(); ++i)
        {
            ticks.push_back ({ &first, (int) i + 1, c.firstPeriodsMs[i], startMs + c.firstPeriodsMs[i] });
            firstTimers.startTimer ((int) i + 1, c.firstPeriodsMs[i], startMs);
        }
        for (size_t i = 0; i < c.secondPeriodsMs.size(); ++i)
        {
            const double start = startMs + 7.0 * (double) (i + 1); // apart from the first's
            ticks.push_back ({ &second, (int) i + 1, c.secondPeriodsMs[i], start + c.secondPeriodsMs[i] });
            secondTimers.startTimer ((int) i + 1, c.secondPeriodsMs[i], start);
        }
        const auto nextDueMs = [] (const Tick& t) { return t.firstDueMs + t.counting->calls[t.id] * t.periodMs; };

        // The window's first blank, at which the timers move onto the blanks; then those asked for.
        const double seconds = 10.0, endMs = startMs + seconds * 1000.0;
        double blankMs = window.blankAtOrAfter (startMs + 1.0);
        int blanks = 0, blanksWithWork = 0;
        while (blankMs < endMs)
        {
            window.nowMs = blankMs;
            window.armedMs = std::numeric_limits<double>::infinity();
            int callsBefore = 0;
            for (const auto& t : ticks)
                callsBefore += t.counting->calls[t.id];
            firstTimers.vblank (blankMs);
            secondTimers.vblank (blankMs);
            int callsAfter = 0;
            for (const auto& t : ticks)
                callsAfter += t.counting->calls[t.id];
            ++blanks;
            blanksWithWork += callsAfter > callsBefore ? 1 : 0;

            double firstDue = std::numeric_limits<double>::infinity();
            for (const auto& t : ticks)
            {
                ASSERT_GT (nextDueMs (t), blankMs) << "a tick due at or before this blank did not fire";
                firstDue = std::min (firstDue, nextDueMs (t));
            }
            if (! std::isfinite (firstDue))
            {
                EXPECT_FALSE (std::isfinite (window.armedMs)) << "a blank asked for with no timer running";
                break;
            }
            EXPECT_LE (window.armedMs, window.blankAtOrAfter (firstDue)) << "the next tick's blank not asked for";
            blankMs = window.armedMs;
        }
        EXPECT_EQ (blanksWithWork, blanks - 1) << "every blank asked for has work (the first moves the timers)";
        EXPECT_LE (blanks, c.blanksASecond * seconds + 2);
        for (const auto& t : ticks)
            EXPECT_NEAR (t.counting->calls[t.id], seconds * 1000.0 / t.periodMs, 1.0) << t.periodMs << " ms";
    }
}

TEST (VBlankTimers, AStoppedTimerAsksForNoBlankAndAStartedOneForItsOwn)
{
    AskedBlanks window;
    window.periodMs = 1000.0 / 60.0;
    Counting c;
    gui::VBlankTimers timers (c, c);
    timers.askForBlank = [&window] (double atMs) { return window.ask (atMs); };
    const double startMs = 6.0e5;
    window.nowMs = startMs;
    timers.vblank (startMs); // onto the blanks, with no timer running
    EXPECT_TRUE (window.asks.empty());

    timers.startTimer (fast, 30, startMs + 5.0);
    EXPECT_EQ (window.asks, std::vector<double> { startMs + 35.0 });
    EXPECT_EQ (window.armedMs, window.blankAtOrAfter (startMs + 35.0));

    window.nowMs = window.armedMs;
    window.armedMs = std::numeric_limits<double>::infinity();
    timers.stopTimer (fast);
    timers.vblank (window.nowMs);
    EXPECT_EQ (c.calls[fast], 0);
    EXPECT_FALSE (std::isfinite (window.armedMs)) << "nothing waits: no blank asked for";
    EXPECT_EQ (window.asks.size(), 1u);
}
