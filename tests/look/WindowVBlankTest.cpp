// A window's vertical blank, which every timer of ours on screen rides and which
// paints the window: it keeps coming at the display's rate, and each blank wakes
// only the message thread. The framework's timer thread stays asleep (it still
// checks in every 100 ms), where a blank run by a timer would wake it twice. The
// windows of the process blank together, as on a display.

#include "look/GuiTestSupport.h"
#include "look/WindowBlankRequests.h"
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

#if T618_VBLANK_ON_REQUEST
namespace
{
/** A window of its own that counts its paints. */
struct PaintingWindow : juce::Component
{
    int paints = 0;
    double lastPaintMs = 0.0;
    PaintingWindow()
    {
        setOpaque (true);
        setSize (200, 100);
        addToDesktop (0);
        setVisible (true);
    }
    ~PaintingWindow() override { removeFromDesktop(); }
    void paint (juce::Graphics& g) override
    {
        ++paints;
        lastPaintMs = juce::Time::getMillisecondCounterHiRes();
        g.fillAll (juce::Colours::teal);
    }
    double armedBlank() { return juce::getArmedVBlankTime (*getPeer()); }
};

constexpr double blankPeriodMs = 1000.0 / 60.0; // where the display names no rate (as here)
} // namespace

TEST (WindowVBlank, ARepaintArmsTheNextBlankAndAWindowAtRestNone)
{
    // The blanks come only for work: a repaint is painted at the next blank, and the
    // window's image, idle for three seconds, is let go at a blank of its own; then no
    // blank is armed and the window wakes no thread.
    ASSERT_TRUE (windowManagerAtomsMade);
    PaintingWindow window;
    ASSERT_TRUE (t618test::pumpMessagesUntil ([&] { return window.paints > 0; }, 5000));
    t618test::pumpMessages (100); // the copy reported

    const int paintsBefore = window.paints;
    const double askedMs = juce::Time::getMillisecondCounterHiRes();
    window.repaint();
    const double armedMs = window.armedBlank();
    EXPECT_GT (armedMs, askedMs);
    EXPECT_LE (armedMs, askedMs + blankPeriodMs + 1.0) << "the next blank";
    ASSERT_TRUE (t618test::pumpMessagesUntil ([&] { return window.paints > paintsBefore; }, 5000));

    // Painted, nothing waits but the image's release.
    t618test::pumpMessages (50);
    const double releaseMs = window.armedBlank();
    EXPECT_GT (releaseMs, window.lastPaintMs + 2900.0);
    EXPECT_LE (releaseMs, window.lastPaintMs + 3000.0 + blankPeriodMs + 2.0);

    t618test::pumpMessagesUntil ([&] { return window.armedBlank() < 0.0; }, 5000);
    EXPECT_EQ (window.armedBlank(), -1.0) << "at rest, no blank armed";
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes(), releaseMs);
}

TEST (WindowVBlank, AListenerThatAsksHasTheBlanksItAsksForAndNoMore)
{
    // Timers on the blank ask for the blank each is due at: a window at rest then
    // blanks only then, each time at or after the time asked for. A paint (a late
    // expose on a loaded machine) has blanks of its own, which every listener sees.
    ASSERT_TRUE (windowManagerAtomsMade);
    struct AskingWindow
    {
        PaintingWindow window;
        std::vector<double> blanks, asks;
        std::vector<int> paintsBefore; // the window's paints when each blank came
        juce::VBlankAttachment attachment { &window, [this]
                                            {
                                                const double now = juce::Time::getMillisecondCounterHiRes();
                                                blanks.push_back (now);
                                                paintsBefore.push_back (window.paints);
                                                asks.push_back (now + 100.0);
                                                juce::requestVBlankAt (*window.getPeer(), attachment, asks.back());
                                            } };
    } asking;
    ASSERT_TRUE (t618test::pumpMessagesUntil ([&] { return asking.window.paints > 0; }, 5000));
    t618test::pumpMessages (300); // painted, the copy reported

    const size_t before = asking.blanks.size();
    ASSERT_GE (before, 1u);
    t618test::pumpMessages (1000);
    size_t asked = 0;
    const auto& painted = asking.paintsBefore;
    for (size_t i = before; i < asking.blanks.size(); ++i)
    {
        // A blank that paints runs its listeners first: it shows as a paint before the
        // next blank. The blank after a paint may be its report's.
        const int paintsAfter = i + 1 < painted.size() ? painted[i + 1] : asking.window.paints;
        if (painted[i] != painted[i - 1] || paintsAfter != painted[i])
            continue; // a paint's blank or its report's
        ++asked;
        EXPECT_GE (asking.blanks[i], asking.asks[i - 1]) << "a blank before the time asked for";
    }
    EXPECT_GE (asked, 5u) << "a loaded machine may lose some";
    EXPECT_LE (asked, 11u) << "one blank an ask, ten a second (the display's 60 otherwise)";
}
#endif
