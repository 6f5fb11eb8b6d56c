// The window's parts on their own, each behind its narrow face with a recording
// fake for the window around it: the A/B buttons tell the bar and the help line
// what they did, and the menu's rows ask the window for what they do.

#include "FakeCompareTarget.h"
#include "core/GlobalGuiSettings.h"
#include "editor/ABCompare.h"
#include "editor/EditorMenu.h"
#include "model/Identifiers.h"
#include "tests/common/ProcessorValues.h"
#include "tests/common/ReferenceSizes.h"

#include <gtest/gtest.h>

using namespace t618;

namespace
{
/** The preset bar, the panel and the help line as the A/B buttons see them. */
struct RecordingBar
{
    juce::String name { "Default" };
    // Each value sent is kept in order, so back() is the dot as last shown.
    std::vector<bool> dots;
    int applied = 0;
    juce::StringArray reports;

    // The lambdas capture this, so the bar must outlive the ABCompare and stay where it is; the
    // tests declare it first. They are positional: read the name, set the name, show the dot,
    // apply, report.
    gui::ABCompare::Links links()
    {
        return { [this] { return name; }, [this] (const juce::String& n) { name = n; },
                 [this] (bool modified) { dots.push_back (modified); }, [this] { ++applied; },
                 [this] (const juce::String& text) { reports.add (text); } };
    }
};

/** The window as the menu's rows see it. */
struct RecordingWindow
{
    juce::StringArray calls;
    // What the default size action returns; false plays a failed write.
    bool defaultWritten = true;

    gui::EditorMenu::Actions actions()
    {
        return { [this] { calls.add ("about"); },
                 [this] { calls.add ("tooltips"); },
                 [this]
                 {
                     calls.add ("default size");
                     return defaultWritten;
                 },
                 [this] { calls.add ("labels"); },
                 [this] { calls.add ("state changed"); },
                 [this] (const juce::String& text) { calls.add ("report: " + text); } };
    }
};
} // namespace

TEST (ABCompareFace, ASwitchIntoAStoredSlotShowsItsNameAppliesItOnceAndSaysSo)
{
    t618test::FakeCompareTarget p;
    RecordingBar bar;
    gui::ABCompare compare (p, bar.links());
    compare.open();
    // back() on an empty vector is undefined, so open() must have sent a dot first.
    ASSERT_FALSE (bar.dots.empty());
    EXPECT_FALSE (bar.dots.back());

    compare.switchSlot (1); // a load seeded both slots
    // One in total, so open() applied nothing and the switch did so once.
    EXPECT_EQ (bar.applied, 1);
    EXPECT_EQ (bar.name, "Default");
    EXPECT_EQ (bar.reports, juce::StringArray { "A/B - now on B: Default." });
    EXPECT_TRUE (compare.getSwitch().getToggleState());
}

TEST (ABCompareFace, TheDotIgnoresBypassAndIdsWithoutAParameter)
{
    t618test::FakeCompareTarget p;
    const float gain = t618test::plainValue (p, ids::eq1GainSldr);
    const float bypass = t618test::plainValue (p, ids::bypassBtn);
    // Only the ignored entries differ: gain is recorded as it stands, bypass is off by 1.0 and the
    // third id has no parameter. A dot that counted either would be on after open().
    p.getLoadedPreset().setBaseline (
        { { ids::eq1GainSldr, gain }, { ids::bypassBtn, bypass + 1.0f }, { "no_such_parameter", 3.0f } });
    RecordingBar bar;
    gui::ABCompare compare (p, bar.links());
    compare.open();
    EXPECT_FALSE (bar.dots.back());

    t618test::setPlain (p, ids::eq1GainSldr, gain + 0.25f);
    compare.refreshDifference();
    EXPECT_TRUE (bar.dots.back());
    // Going back to the recorded value clears the dot, so it follows the values and not the fact
    // that something was edited.
    t618test::setPlain (p, ids::eq1GainSldr, gain);
    compare.refreshDifference();
    EXPECT_FALSE (bar.dots.back());
}

TEST (EditorMenuFace, EachRowAsksTheWindowForItsAction)
{
    juce::Component window;
    window.setSize (t618test::narrowWidth, t618test::referenceHeight);
    RecordingWindow recorder;
    gui::EditorMenu menu (window, recorder.actions());

    menu.handleResult (gui::EditorMenu::aboutId);
    menu.handleResult (gui::EditorMenu::tooltipId);
    menu.handleResult (gui::EditorMenu::defaultSizeId);
    // The same row again with the write failing: a report now takes the place of "state changed".
    recorder.defaultWritten = false;
    menu.handleResult (gui::EditorMenu::defaultSizeId);
    menu.handleResult (gui::EditorMenu::enPrintId);
    EXPECT_EQ (recorder.calls,
               (juce::StringArray { "about", "tooltips", "default size", "state changed", "default size",
                                    "report: SIZE - could not write the Default preset. The default size was NOT "
                                    "changed.",
                                    "report: MANUAL - that guide is not installed on this computer." }));

    // The setting is global and its value here depends on earlier tests, so the check is that it
    // flips, not that it becomes on or off.
    const bool labels = core::globalGuiSettings().labelsOn.load();
    menu.handleResult (gui::EditorMenu::labelsId);
    EXPECT_NE (core::globalGuiSettings().labelsOn.load(), labels);
    EXPECT_EQ (recorder.calls[recorder.calls.size() - 1], "labels");
}
