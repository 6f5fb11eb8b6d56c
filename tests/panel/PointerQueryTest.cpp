// The panel asks the X server where the pointer is and what is held only when
// the answer can matter: a still pointer over an idle panel costs no round trip.

#include "PluginGUITestSupport.h"
#include "panel/RealtimeModifiers.h"

#include <cstdlib>

using namespace t618;
using namespace t618test;

namespace
{
struct RealPanel : ::testing::Test
{
    RealPanel()
    {
        for (const int t : { gui::PluginGUI::mainTimer, gui::PluginGUI::labelTimer, gui::PluginGUI::meterTimer })
            panel.stopTimer (t);
        panel.setSize (t618test::narrowWidth, t618test::referenceHeight);
    }
    ~RealPanel() override { juce::ModifierKeys::currentModifiers = {}; }

    /** The round trips of a second of the panel's ticks. */
    int roundTripsOfASecond()
    {
        const int before = gui::pointerRoundTrips();
        for (int t = 0; t < 1000 / gui::PluginGUI::mainPeriodMs; ++t)
            panel.timerCallback (gui::PluginGUI::mainTimer);
        for (int t = 0; t < 1000 / gui::PluginGUI::labelPeriodMs; ++t)
            panel.timerCallback (gui::PluginGUI::labelTimer);
        return gui::pointerRoundTrips() - before;
    }

    FakePanelSource instance;
    gui::PluginGUI panel { instance };
};

bool haveServer()
{
    return std::getenv ("DISPLAY") != nullptr;
}
} // namespace

TEST_F (RealPanel, AnIdlePanelAsksTheServerNothing)
{
    if (! haveServer())
        GTEST_SKIP() << "no X server to ask";
    EXPECT_EQ (roundTripsOfASecond(), 0);
}

TEST_F (RealPanel, KeysTheFrameworkSawHeldAreCheckedOncePerTick)
{
    if (! haveServer())
        GTEST_SKIP() << "no X server to ask";
    // Ctrl+Alt as the last event left them, released since where we could not see it.
    juce::ModifierKeys::currentModifiers = ctrlAlt;
    EXPECT_EQ (roundTripsOfASecond(), 1000 / gui::PluginGUI::mainPeriodMs);
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_EQ (roundTripsOfASecond(), 0);
}

TEST_F (RealPanel, ASwitchedOutSectionIsCheckedOncePerTick)
{
    if (! haveServer())
        GTEST_SKIP() << "no X server to ask";
    // Switched out while the keys were held: the next ask finds them up and puts it back.
    for (const int chain : { core::WindowChains::mainChain, core::WindowChains::iirChain })
        panel.getChains().setSectionEngaged (chain, ids::mixSldr, 0);
    panel.timerCallback (gui::PluginGUI::mainTimer);
    EXPECT_TRUE (gui::SwitchOutSections::isSectionEngaged (panel.getChains(), ids::mixSldr));
    EXPECT_EQ (roundTripsOfASecond(), 0);
}
