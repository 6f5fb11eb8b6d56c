// The display's periodic timers on the window's vertical blank: on screen the frame
// timer (and, while the plot is paused or hidden, the settings timer) ticks there at
// its own period with no framework timer of its own; off screen it is an ordinary
// timer again.

#include "DisplayTestSupport.h"

#include "core/GlobalGuiSettings.h"
#include "tests/common/X11Atoms.h"

#include <map>

using namespace t618;
using t618::gui::IRGraph;

namespace
{
// Before the framework's first X connection in this process, which reads the atoms
// a window manager would have made: the display is put in a window of its own.
const bool windowManagerAtomsMade = (t618test::ensureWindowManagerAtoms(), true);

/** A display that counts its timers' callbacks. */
struct CountingGraph : IRGraph
{
    using IRGraph::IRGraph;
    void timerCallback (int id) override
    {
        ++calls[id];
        IRGraph::timerCallback (id);
    }
    std::map<int, int> calls;
};

struct TicksCase
{
    const char* name;
    bool paused, hidden;
    int running, standing; // the periodic timer that runs, and the one that stands
};

class DisplayTicks : public ::testing::TestWithParam<TicksCase>
{
protected:
    DisplayTicks()
    {
        window.addAndMakeVisible (graph);
        graph.setBounds (window.getLocalBounds());
        graph.setPaused (GetParam().paused);
        graph.setPlotShown (! GetParam().hidden);
    }

    ~DisplayTicks() override
    {
        window.removeChildComponent (&graph);
        window.removeFromDesktop();
    }

    /** Vertical blanks at 60 Hz for about ms milliseconds from now. */
    void blanksFor (double ms)
    {
        const double start = juce::Time::getMillisecondCounterHiRes();
        for (double t = 1000.0 / 60.0; t <= ms + 1.0; t += 1000.0 / 60.0)
            graph.getTicks().vblank (start + t);
    }

    std::unique_ptr<t618test::FakeDisplaySource> source = t618test::makeSource();
    int polls = 0;
    t618test::TestEditorHost window;
    CountingGraph graph { *source, [this]
                          {
                              ++polls;
                              return std::vector<double>();
                          } };
};

TEST_P (DisplayTicks, OnScreenTheTimerRidesTheVerticalBlankAtItsPeriodAndOffScreenIsOrdinaryAgain)
{
    ASSERT_TRUE (windowManagerAtomsMade);
    const int id = GetParam().running, other = GetParam().standing;
    window.addToDesktop (0); // a window of its own: the framework runs its vertical blank
    ASSERT_NE (graph.getPeer(), nullptr);
    ASSERT_TRUE (graph.juce::MultiTimer::isTimerRunning (id)) << "an ordinary timer until the first blank";

    core::globalGuiSettings().curveRange = 6.0f;
    const int pollsBefore = polls;
    blanksFor (1000.0);

    EXPECT_TRUE (graph.getTicks().runOnVBlank());
    EXPECT_FALSE (graph.juce::MultiTimer::isTimerRunning (id)) << "no wake-up of its own";
    EXPECT_TRUE (graph.getTicks().isTimerRunning (id));
    EXPECT_FALSE (graph.getTicks().isTimerRunning (other));
    EXPECT_FALSE (graph.juce::MultiTimer::isTimerRunning (other));
    // 40 ms on average: 25 ticks in a second of blanks, and none of the other timer.
    EXPECT_NEAR (graph.calls[id], 25, 1);
    EXPECT_EQ (graph.calls[other], 0);
    // The ticks do their work: the shared settings arrive, and a frame polls the curve.
    EXPECT_EQ (graph.getAxes().getRange(), 6.0f);
    if (id == IRGraph::curveTimer)
    {
        EXPECT_GE (polls - pollsBefore, 24);
    }

    window.removeChildComponent (&graph); // in no window: no vertical blank to come
    EXPECT_FALSE (graph.getTicks().runOnVBlank());
    EXPECT_TRUE (graph.juce::MultiTimer::isTimerRunning (id));
    EXPECT_EQ (graph.getTimerInterval (id),
               id == IRGraph::curveTimer ? IRGraph::curvePeriodMs : IRGraph::settingsPeriodMs);
    EXPECT_FALSE (graph.juce::MultiTimer::isTimerRunning (other));
}

INSTANTIATE_TEST_SUITE_P (
    Table, DisplayTicks,
    ::testing::Values (TicksCase { "frame", false, false, IRGraph::curveTimer, IRGraph::settingsTimer },
                       TicksCase { "settingsWhilePaused", true, false, IRGraph::settingsTimer, IRGraph::curveTimer },
                       TicksCase { "settingsWhileHidden", false, true, IRGraph::settingsTimer, IRGraph::curveTimer }),
    [] (const auto& param) { return std::string (param.param.name); });
} // namespace
