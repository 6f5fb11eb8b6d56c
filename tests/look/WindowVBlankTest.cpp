// A window's vertical blank, which every timer of ours on screen rides and which
// paints the window: it keeps coming at the display's rate, and each blank wakes
// only the message thread. The framework's timer thread stays asleep (it still
// checks in every 100 ms), where a blank run by a timer would wake it twice. The
// windows of the process blank together, as on a display.

#include "look/GuiTestSupport.h"
#include "tests/common/MessagePump.h"
#include "tests/common/ThreadSleeps.h"
#include "tests/common/X11Atoms.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Before the framework's first X connection in this process: the window is put on
// a bare server, and the atoms a window manager would make must exist.
const bool windowManagerAtomsMade = (t618test::ensureWindowManagerAtoms(), true);

/** The times the framework's timer thread has gone to sleep so far (0 if there is none). */
long timerThreadSleeps()
{
    return t618test::threadSleeps ([] (const juce::File&, const juce::String& name) { return name == "JUCE Timer"; });
}

/** A window of its own on the screen that notes the time of each of its blanks. */
struct BlankingWindow
{
    juce::Component window;
    std::vector<double> blanks;
    const juce::VBlankAttachment attachment { &window,
                                              [this] { blanks.push_back (juce::Time::getMillisecondCounterHiRes()); } };

    BlankingWindow()
    {
        window.setSize (200, 100);
        window.addToDesktop (0);
        window.setVisible (true);
    }
    ~BlankingWindow() { window.removeFromDesktop(); }
};
} // namespace

TEST (WindowVBlank, BlanksComeAtTheDisplaysRateAndWakeOnlyTheMessageThread)
{
    ASSERT_TRUE (windowManagerAtomsMade);
    BlankingWindow window;
    t618test::pumpMessages (300); // the window mapped and painted

    window.blanks.clear();
    const long sleepsBefore = timerThreadSleeps();
    t618test::pumpMessages (1000);
    const long sleeps = timerThreadSleeps() - sleepsBefore;

    // 60 Hz on most displays, and where the display names no rate (as here): no more
    // blanks than a display shows. A loaded machine may lose some.
    EXPECT_GE (window.blanks.size(), 30u);
    EXPECT_LE (window.blanks.size(), 62u);
    EXPECT_LT (sleeps, 40) << "a blank woke the timer thread";
}

TEST (WindowVBlank, TwoWindowsBlankTogether)
{
    // A real display blanks every window at once; so do ours, and the message thread
    // then wakes once for both (two windows at 60 Hz apart would wake it 120 times).
    ASSERT_TRUE (windowManagerAtomsMade);
    BlankingWindow first;
    t618test::pumpMessages (35); // the second window's blanks start apart from the first's
    BlankingWindow second;
    t618test::pumpMessages (300); // both mapped and painted
    first.blanks.clear();
    second.blanks.clear();
    t618test::pumpMessages (1000);

    ASSERT_GE (second.blanks.size(), 30u);
    size_t together = 0;
    for (const double t : second.blanks)
        together +=
            std::any_of (first.blanks.begin(), first.blanks.end(), [t] (double u) { return std::abs (u - t) < 1.0; });
    // A loaded machine may split a few.
    EXPECT_GE ((double) together, 0.8 * (double) second.blanks.size())
        << together << " of " << second.blanks.size() << " blanks of the second window came with one of the first";
}
