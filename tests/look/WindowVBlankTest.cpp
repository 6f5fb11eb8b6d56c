// A window's vertical blank, which every timer of ours on screen rides and which
// paints the window: it keeps coming at the display's rate, and each blank wakes
// only the message thread. The framework's timer thread stays asleep (it still
// checks in every 100 ms), where a blank run by a timer would wake it twice.

#include "look/GuiTestSupport.h"
#include "tests/common/MessagePump.h"
#include "tests/common/ThreadSleeps.h"
#include "tests/common/X11Atoms.h"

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
} // namespace

TEST (WindowVBlank, BlanksComeAtTheDisplaysRateAndWakeOnlyTheMessageThread)
{
    ASSERT_TRUE (windowManagerAtomsMade);
    juce::Component window;
    window.setSize (200, 100);
    int blanks = 0;
    const juce::VBlankAttachment attachment (&window, [&blanks] { ++blanks; });
    window.addToDesktop (0);
    window.setVisible (true);
    t618test::pumpMessages (300); // the window mapped and painted

    blanks = 0;
    const long sleepsBefore = timerThreadSleeps();
    t618test::pumpMessages (1000);
    const long sleeps = timerThreadSleeps() - sleepsBefore;
    window.removeFromDesktop();

    // 60 Hz on most displays, 100 Hz where the display names no rate (as here); a
    // loaded machine may lose some.
    EXPECT_GE (blanks, 30);
    EXPECT_LT (sleeps, 40) << "a blank woke the timer thread";
}
