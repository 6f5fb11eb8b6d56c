// Timers on the display's vertical blank: on screen they cost the window no
// wake-up of their own and keep their periods; off screen they are ordinary
// timers.

#include "look/VBlankTimers.h"
#include "look/GuiTestSupport.h"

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
