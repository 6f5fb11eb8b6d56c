// Window sizes and layouts: the shape a stored size chooses, the limits of the
// display, the browser's forced wide layout, the layout switch and the fit rule.

#include "common/TestNames.h"
#include "core/GlobalGuiSettings.h"
#include "editor/DisplayGeometry.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace t618;
using t618test::FakeMachine;
using t618test::OpenEditor;

TEST (EditorLayout, ANewInstanceOpensAtTheReferenceSizeOfItsLayout)
{
    for (int wide : { 0, 1 })
    {
        FakeMachine machine;
        OpenEditor e (machine);
        // No window is stored here, so this setting picks the layout; it must be set before open()
        // builds the editor.
        core::globalGuiSettings().analyserOpen = wide; // as the settings file holds it
        auto& editor = e.open();
        EXPECT_EQ (editor.getWidth(), wide ? 1092 : 372);
        EXPECT_EQ (editor.getHeight(), 689);
        EXPECT_EQ (editor.getPanel().getBounds(), juce::Rectangle<int> (0, 0, 372, 689));
        EXPECT_EQ (e.extra (ids::plotterBtn), wide ? "2" : "1");
        EXPECT_EQ (e.extra (ids::version), "3.1.5");
        if (wide)
            EXPECT_EQ (editor.getDisplay().getBounds(), juce::Rectangle<int> (372, 0, 720, 689));
        else
            EXPECT_GE (editor.getDisplay().getX(), editor.getWidth()) << "outside the narrow window";
    }
    // The settings object is global: the 1 left by the last pass would make later tests in this
    // process open wide.
    core::globalGuiSettings().analyserOpen = -1;
}

// The stored switch and the expected wide are separate because they may disagree; height is both
// the input and the expected result.
struct StoredShape
{
    int width, height, plotter;
    bool wide;
};

inline void PrintTo (const StoredShape& s, std::ostream* os)
{
    *os << s.width << "x" << s.height << (s.plotter == 2 ? " stored wide" : " stored narrow");
}

class StoredSizeChoosesTheLayout : public ::testing::TestWithParam<StoredShape>
{
};

TEST_P (StoredSizeChoosesTheLayout, ByTheNearerShape)
{
    const auto c = GetParam();
    FakeMachine machine;
    // The default display would cut 1378 to 972; here the limit is 90 % of 3000, or 2700.
    machine.display = { 0, 0, 4000, 3000 };
    OpenEditor e (machine);
    t618test::storeWindow (e, c.width, c.height, c.plotter);
    auto& editor = e.open();
    EXPECT_EQ (editor.getSizing().getLayoutSwitch().getToggleState(), c.wide);
    EXPECT_EQ (e.extra (ids::plotterBtn), c.wide ? "2" : "1");
    EXPECT_EQ (editor.getHeight(), c.height);
}

// The first two shapes are twice the reference sizes, with a switch that says the opposite, so the
// shape wins. The square has a ratio of 1.0, which is 0.46 from the narrow 0.54 and 0.58 from the
// wide 1.58, so it opens narrow.
INSTANTIATE_TEST_SUITE_P (EditorLayout, StoredSizeChoosesTheLayout,
                          ::testing::Values (StoredShape { 744, 1378, 2, false }, StoredShape { 2184, 1378, 1, true },
                                             StoredShape { 1000, 1000, 2, false }),
                          t618test::PrintedName());

TEST (EditorLayout, TheStoredHeightIsKeptWithinTheDisplayLimits)
{
    struct Case
    {
        int stored, expected;
    };
    // 1920 x 1080: 90 % of the height is 972; the narrow width never binds.
    for (const auto c : { Case { 2000, 972 }, Case { 200, 344 }, Case { 500, 500 } })
    {
        FakeMachine machine;
        OpenEditor e (machine);
        // A stored width of 0 gives no shape to judge, so the stored switch picks the layout, here
        // the narrow one.
        t618test::storeWindow (e, 0, c.stored, 1);
        auto& editor = e.open();
        EXPECT_EQ (editor.getHeight(), c.expected) << c.stored;
    }
}

TEST (EditorLayout, TheWideLayoutScalesWidthFromTheHeight)
{
    FakeMachine machine;
    OpenEditor e (machine);
    t618test::storeWindow (e, 0, 500, 2);
    auto& editor = e.open();
    EXPECT_EQ (editor.getWidth(), 792);            // roundf (500 x 1.5849056)
    EXPECT_EQ (editor.getPanel().getWidth(), 269); // the integer part of 792 x 372 / 1092
    // Each part is cut to whole pixels on its own: 792 x 720 / 1092 gives 522. With the panel's
    // 269 that is 791, one pixel short of the window's width.
    EXPECT_EQ (editor.getDisplay().getBounds(), juce::Rectangle<int> (269, 0, 522, 500));
}

TEST (EditorLayout, TheAboutBoxCoversTheMiddleHalfInTheNarrowLayout)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    // A quarter and a half of 689, cut to whole pixels, give 172 and 344.
    EXPECT_EQ (editor.getAbout().getBox().getBounds(), juce::Rectangle<int> (0, 172, 372, 344));
}

TEST (EditorLayout, OpeningTheBrowserWidensTheNarrowWindowAndClosingItReturns)
{
    FakeMachine machine;
    OpenEditor e (machine);
    t618test::storeWindow (e, 0, 500, 1);
    auto& editor = e.open();
    ASSERT_EQ (editor.getWidth(), 270);

    editor.getBar().onToggleBrowser();
    EXPECT_TRUE (editor.getSizing().isBrowserForcingWide());
    EXPECT_EQ (editor.getWidth(), 792);
    EXPECT_EQ (editor.getHeight(), 500);
    // The stored size stays the user's narrow one while the browser forces the wide layout.
    EXPECT_EQ (e.extra (ids::wWidth), "270");
    EXPECT_EQ (e.extra (ids::wHeight), "500");
    bool self = true, children = true;
    editor.getDisplay().getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children) << "a forced display cannot be operated";

    editor.getBar().onToggleBrowser();
    EXPECT_FALSE (editor.getSizing().isBrowserForcingWide());
    EXPECT_EQ (editor.getWidth(), 270);
    EXPECT_EQ (editor.getHeight(), 500);
}

TEST (EditorLayout, AResizeWhileForcedWideIsKeptWhenTheBrowserCloses)
{
    FakeMachine machine;
    OpenEditor e (machine);
    t618test::storeWindow (e, 0, 500, 1);
    auto& editor = e.open();
    editor.getBar().onToggleBrowser();
    editor.setSize (951, 600);

    // The bar's callback is not used here, so the return to the narrow layout is checked after a
    // state tick.
    editor.getBrowser().setBrowserVisible (false); // its own CLOSE button
    editor.timerCallback (gui::PluginEditor::stateTimer);
    EXPECT_EQ (editor.getHeight(), 600);
    EXPECT_EQ (editor.getWidth(), 324); // roundf (372 x 600 / 689)
}

TEST (EditorLayout, TheLayoutSwitchKeepsTheHeight)
{
    FakeMachine machine;
    OpenEditor e (machine);
    t618test::storeWindow (e, 0, 600, 1);
    auto& editor = e.open();
    editor.getSizing().getLayoutSwitch().setToggleState (true, juce::dontSendNotification); // as a click leaves it
    editor.buttonClicked (&editor.getSizing().getLayoutSwitch());
    // The click leaves the resize to the transition's action, which the test calls by hand; an
    // empty one must stop the test first.
    ASSERT_TRUE (editor.getTransition().action != nullptr);
    editor.getTransition().action(); // at full black
    EXPECT_EQ (editor.getHeight(), 600);
    EXPECT_EQ (editor.getWidth(), 951); // roundf (600 x 1092 / 689)
    EXPECT_EQ (e.extra (ids::plotterBtn), "2");
}

TEST (EditorLayout, AHostFillingItsWindowGetsTheLargestFittingShapeCentred)
{
    gui::FitWithinConstrainer c;
    c.setSizeLimits (186, 344, 1728, 972);
    c.setFixedAspectRatio (1092.0 / 689.0);
    // Width binds: 1000 / 1.5849 is 631, and the 369 rows left over are split, giving y = 184.
    EXPECT_EQ (c.fitBounds (0, 0, 1000, 1000), juce::Rectangle<int> (0, 184, 1000, 631));
    EXPECT_EQ (c.fitBounds (0, 0, 100, 100).getWidth(), 545) << "raised to the minimum height's width";

    juce::Rectangle<int> dragged (0, 0, 1000, 1000);
    c.cornerDragTest = [] { return true; };
    // The last two flags say that the bottom and right edges are dragged. EXPECT_NE shows only
    // that the centring rule is off, not which bounds come out.
    c.checkBounds (dragged, {}, {}, false, false, true, true);
    EXPECT_NE (dragged, juce::Rectangle<int> (0, 184, 1000, 631)) << "the framework's rule while the corner is dragged";
}

TEST (EditorLayout, AHostScaleOfTwoHalvesTheLargestHeight)
{
    for (int wide : { 1, 2 })
    {
        FakeMachine machine;
        OpenEditor e (machine);
        t618test::storeWindow (e, 0, 400, wide);
        auto& editor = e.open();
        editor.setScaleFactor (2.0f);
        EXPECT_FLOAT_EQ (gui::getDesktopScale (editor), 2.0f);
        // 972 / 2 is 486. The wide layout then needs a width of 770, which fits in half of 1920,
        // so the height binds in both layouts.
        EXPECT_EQ (editor.getSizing().getMaximumHeight(), 486);
    }
}

TEST (EditorLayout, TheWindowStateFollowsAResizeOnceTheMouseIsReleased)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    machine.mouseDown = true;
    editor.setSize (432, 800);
    // The 1 is a marker: it must survive the tick with the button down and be replaced by the tick
    // after the release.
    e.setExtra (1, ids::wHeight); // as if the drag's own resized had not written it
    editor.timerCallback (gui::PluginEditor::stateTimer);
    EXPECT_EQ (e.extra (ids::wHeight), "1");
    machine.mouseDown = false;
    editor.timerCallback (gui::PluginEditor::stateTimer);
    EXPECT_EQ (e.extra (ids::wHeight), "800");
    EXPECT_EQ (e.extra (ids::wWidth), "432");
}
