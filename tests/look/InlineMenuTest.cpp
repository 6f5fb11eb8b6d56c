/*
 * Drives an InlineMenu by calling its mouse and key handlers directly, then reads back its bounds,
 * highlighted row, current page and delivered ids. The fixture's show opens the menu in a plain
 * parent component and installs a callback that records the chosen id. Rows are aimed at through
 * rowCentre, which adds up the menu's own row heights. An id of -100 or below is a link to page
 * -100 - id, while other ids are results that close the menu. Steps within a test build on each
 * other, because highlight and page carry over from one event to the next.
 */
#include "look/InlineMenu.h"
#include "common/TestNames.h"
#include "look/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using t618::gui::InlineMenu;
using Page = InlineMenu::Page;

// Ids start at 1 while rows count from 0, so row i carries id i + 1: choosing row 1 delivers 2.
Page itemsPage (int count)
{
    Page page;
    for (int i = 0; i < count; ++i)
        page.push_back (InlineMenu::makeItem (i + 1, "Row " + juce::String (i + 1)));
    return page;
}

struct MenuFixture : ::testing::Test
{
    // The parent is taller than the default area (689 against 648), so bounds taken from the
    // parent by mistake would show up.
    MenuFixture() { parent.setSize (1092, 689); }

    void show (std::vector<Page> pages, juce::Point<int> anchor = { 100, 100 },
               juce::Rectangle<int> area = { 0, 0, 1092, 648 })
    {
        menu.show (parent, anchor, area, std::move (pages),
                   [this] (int id)
                   {
                       results.push_back (id);
                       // Sampled inside the callback, since afterwards nobody could tell whether
                       // the menu closed before or after it delivered the id.
                       shownAtDelivery = menu.isShowing() || menu.isVisible();
                   });
    }

    /** The menu-local centre of row i of the current page. */
    juce::Point<float> rowCentre (int row, const Page& page) const
    {
        // The sum starts below the top margin and adds the height of each row above. For row 1 of
        // itemsPage that is 4 + 22 = 26, plus half a row, giving y = 37. The row must exist on the
        // page, as the index is not checked.
        int top = InlineMenu::margin;
        for (int i = 0; i < row; ++i)
            top += InlineMenu::getItemHeight (page[(size_t) i]);
        return { 40.0f, (float) top + 0.5f * (float) InlineMenu::getItemHeight (page[(size_t) row]) };
    }

    // Passes on whether the menu consumed the key. In JUCE a false result lets the key go on to
    // the parent component, which is what "travels on" means in the messages below.
    bool key (int code) { return menu.keyPressed (juce::KeyPress (code)); }

    // Declared before the menu, so the menu is destroyed first, while the parent it was added to
    // still exists.
    juce::Component parent;
    InlineMenu menu;
    std::vector<int> results;
    // Starts as true, so a test that expects false also fails when the callback did not run.
    bool shownAtDelivery = true;
};

TEST (InlineMenuRows, BuildersAndHeights)
{
    // The two flags are enabled and then ticked. The id is negative but above -100, so it is an
    // ordinary result id.
    const auto item = InlineMenu::makeItem (-3, "Text", false, true, "hint");
    EXPECT_EQ (item.id, -3);
    EXPECT_FALSE (item.enabled);
    EXPECT_TRUE (item.ticked);
    EXPECT_EQ (item.hint, "hint");
    EXPECT_FALSE (item.separator || item.header);
    const auto header = InlineMenu::makeHeader ("Head");
    EXPECT_TRUE (header.header && ! header.enabled && header.id == 0 && header.hint.isEmpty());
    const auto separator = InlineMenu::makeSeparator();
    EXPECT_TRUE (separator.separator && ! separator.enabled && separator.text.isEmpty());
    EXPECT_EQ (InlineMenu::getItemHeight (separator), 7);
    EXPECT_EQ (InlineMenu::getItemHeight (header), 18);
    EXPECT_EQ (InlineMenu::getItemHeight (item), 22);
    // The boundary between results and links: -99 gives -1, meaning no link, -100 gives page 0 and
    // -102 gives page 2.
    EXPECT_EQ (InlineMenu::linkTarget (InlineMenu::makeItem (-99, "r")), -1);
    EXPECT_EQ (InlineMenu::linkTarget (InlineMenu::makeItem (-100, "back")), 0);
    EXPECT_EQ (InlineMenu::linkTarget (InlineMenu::makeItem (-102, "page 2")), 2);
}

// One placement: the inputs to show and the bounds the menu must end up with. The label also
// becomes the test's name, so labels have to stay distinct.
struct PlacementCase
{
    const char* label;
    juce::Point<int> anchor;
    juce::Rectangle<int> area;
    int rows;
    juce::Rectangle<int> expected;
};

// MenuFixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class MenuPlacement : public MenuFixture, public ::testing::WithParamInterface<PlacementCase>
{
};

TEST_P (MenuPlacement, StaysInsideItsArea)
{
    const auto& c = GetParam();
    show ({ itemsPage (c.rows) }, c.anchor, c.area);
    EXPECT_EQ (menu.getBounds(), c.expected) << c.label;
}

// The menu keeps 4 pixels from the area's edges: at x = 1000 it moves left to 1092 - 150 - 4 =
// 938. Near the bottom it ends at the anchor, 640 - 30 = 610. Five rows need 5 * 22 + 8 = 118,
// more than the 100 high area, so the menu starts at the top gap and stands 4 pixels beside the
// anchor, at 50 + 4 = 54 or 300 - 4 - 150 = 146.
INSTANTIATE_TEST_SUITE_P (
    Table, MenuPlacement,
    ::testing::Values (
        PlacementCase { "downward from the anchor", { 100, 100 }, { 0, 0, 1092, 648 }, 1, { 100, 100, 150, 30 } },
        PlacementCase { "left of the right edge", { 1000, 100 }, { 0, 0, 1092, 648 }, 1, { 938, 100, 150, 30 } },
        PlacementCase { "upward when low", { 100, 640 }, { 0, 0, 1092, 648 }, 1, { 100, 610, 150, 30 } },
        PlacementCase {
            "beside the anchor when it fits neither way", { 50, 50 }, { 0, 0, 400, 100 }, 5, { 54, 4, 150, 118 } },
        PlacementCase {
            "beside, to the left near the right edge", { 300, 50 }, { 0, 0, 400, 100 }, 5, { 146, 4, 150, 118 } }),
    [] (const auto& test) { return t618test::testNameOf (test.param.label); });

// Two limits apply and the smaller wins: 380 in the wide area, and 300 - 8 = 292 in the narrow
// one, which leaves 4 pixels on either side.
TEST_F (MenuFixture, LongTextMakesTheMenuAtMost380WideOrTheAreaLessEight)
{
    const juce::String longText = juce::String::repeatedString ("Wide menu text ", 12);
    show ({ { InlineMenu::makeItem (1, longText) } });
    EXPECT_EQ (menu.getWidth(), 380);
    show ({ { InlineMenu::makeItem (1, longText) } }, { 10, 10 }, { 0, 0, 300, 648 });
    EXPECT_EQ (menu.getWidth(), 292);
}

// An empty list of pages must leave the menu that is already open as it was, neither closing nor
// moving it.
TEST_F (MenuFixture, EmptyPagesChangeNothing)
{
    show ({ itemsPage (2) });
    const auto bounds = menu.getBounds();
    show ({});
    EXPECT_TRUE (menu.isShowing());
    EXPECT_EQ (menu.getBounds(), bounds);
}

TEST_F (MenuFixture, ShowPutsBackdropAndMenuInFrontOfTheOtherChildren)
{
    juce::Component other;
    parent.addAndMakeVisible (other);
    show ({ itemsPage (2) });
    // JUCE paints the last child in front. The backdrop has to sit directly behind the menu, or it
    // would cover the rows or let clicks reach the other child.
    const int n = parent.getNumChildComponents();
    EXPECT_EQ (parent.getChildComponent (n - 1), &menu);
    EXPECT_EQ (parent.getChildComponent (n - 2), &menu.getBackdrop());
    EXPECT_EQ (menu.getBackdrop().getBounds(), juce::Rectangle<int> (0, 0, 1092, 648));
    EXPECT_TRUE (menu.isVisible() && menu.getBackdrop().isVisible());
}

TEST_F (MenuFixture, HoverHighlightsOnlySelectableItems)
{
    // One row of each kind. Their tops are 4, 22, 44, 51 and 73, because a header is 18 high and a
    // separator 7.
    const Page page { InlineMenu::makeHeader ("H"), InlineMenu::makeItem (1, "a"), InlineMenu::makeSeparator(),
                      InlineMenu::makeItem (2, "b", false), InlineMenu::makeItem (3, "c", true, false, "hint c") };
    juce::StringArray hints;
    menu.onHighlight = [&hints] (const juce::String& h) { hints.add (h); };
    show ({ page });
    // Row indices count headers and separators too, so the last item is row 4 and not the third
    // selectable one.
    const int expected[] = { -1, 1, -1, -1, 4 };
    for (int row = 0; row < (int) page.size(); ++row)
    {
        menu.mouseMove (t618test::mouseEventAt (menu, rowCentre (row, page)));
        EXPECT_EQ (menu.getHighlightedRow(), expected[row]) << row;
    }
    // Just the latest hint is compared, so the test does not fix how many times onHighlight is
    // called on the way.
    EXPECT_EQ (hints[hints.size() - 1], "hint c");
    menu.mouseMove (t618test::mouseEventAt (menu, { 40.0f, 2.0f }));
    EXPECT_EQ (menu.getHighlightedRow(), -1) << "the top margin";
    menu.mouseMove (t618test::mouseEventAt (menu, rowCentre (4, page)));
    menu.mouseExit (t618test::mouseEventAt (menu, { -5.0f, -5.0f }));
    EXPECT_EQ (menu.getHighlightedRow(), -1);
    EXPECT_EQ (hints[hints.size() - 1], "");
}

// The release alone chooses; no press comes first. With the menu at (100, 100) and the centre of
// row 1 at (40, 37), the activation point is (140, 137), still readable after the menu has closed.
TEST_F (MenuFixture, ReleaseOnARowDeliversItsIdAfterTheMenuClosed)
{
    const auto page = itemsPage (3);
    show ({ page });
    const auto at = rowCentre (1, page);
    menu.mouseUp (t618test::mouseEventAt (menu, at));
    ASSERT_EQ (results, std::vector<int> { 2 });
    EXPECT_FALSE (shownAtDelivery);
    EXPECT_EQ (menu.getActivationPoint(), (menu.getPosition() + at.toInt()));
}

// Both releases miss a selectable row, one on a disabled item and one 10 pixels below the menu.
// Neither may close it.
TEST_F (MenuFixture, ReleaseOutsideOrOnADisabledRowChoosesNothing)
{
    const Page page { InlineMenu::makeItem (1, "a", false), InlineMenu::makeItem (2, "b") };
    show ({ page });
    menu.mouseUp (t618test::mouseEventAt (menu, rowCentre (0, page)));
    menu.mouseUp (t618test::mouseEventAt (menu, { 40.0f, (float) menu.getHeight() + 10.0f }));
    EXPECT_TRUE (results.empty());
    EXPECT_TRUE (menu.isShowing());
}

TEST_F (MenuFixture, PageLinksOpenPagesAndTheBackRowReturns)
{
    // With two pages, -101 leads to page 1 and -105 to page 5, which does not exist. -99 is no
    // link, so its row delivers a result.
    const Page main { InlineMenu::makeItem (-101, "More"), InlineMenu::makeItem (-105, "Nowhere"),
                      InlineMenu::makeItem (-99, "Last") };
    const Page sub { InlineMenu::makeItem (-100, "Back"), InlineMenu::makeItem (7, "Seven") };
    show ({ main, sub });
    menu.mouseUp (t618test::mouseEventAt (menu, rowCentre (1, main)));
    EXPECT_EQ (menu.getCurrentPage(), 0) << "a link to a missing page does nothing";
    menu.mouseUp (t618test::mouseEventAt (menu, rowCentre (0, main)));
    EXPECT_EQ (menu.getCurrentPage(), 1);
    // The highlight is dropped on a page change, as its index belonged to the rows of the previous
    // page.
    EXPECT_EQ (menu.getHighlightedRow(), -1);
    menu.mouseUp (t618test::mouseEventAt (menu, rowCentre (0, sub)));
    EXPECT_EQ (menu.getCurrentPage(), 0);
    menu.mouseUp (t618test::mouseEventAt (menu, rowCentre (2, main)));
    EXPECT_EQ (results, std::vector<int> { -99 });
}

// A link to the page already shown still counts as opening it: the highlight goes from 0 back to
// -1, and no id is delivered.
TEST_F (MenuFixture, BackRowOnTheMainPageReopensIt)
{
    show ({ { InlineMenu::makeItem (-100, "Again"), InlineMenu::makeItem (1, "a") } });
    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_EQ (menu.getHighlightedRow(), 0);
    EXPECT_TRUE (key (juce::KeyPress::returnKey));
    EXPECT_EQ (menu.getCurrentPage(), 0);
    EXPECT_EQ (menu.getHighlightedRow(), -1);
    EXPECT_TRUE (results.empty());
}

// The selectable rows are 1 and 3, with a header before them, a disabled item between them and a
// separator after them. Each key starts from the highlight the previous one left, so the order of
// the steps matters.
TEST_F (MenuFixture, KeyboardTable)
{
    const Page page { InlineMenu::makeHeader ("H"), InlineMenu::makeItem (1, "a"), InlineMenu::makeItem (2, "b", false),
                      InlineMenu::makeItem (3, "c"), InlineMenu::makeSeparator() };
    show ({ page });
    EXPECT_TRUE (key (juce::KeyPress::upKey));
    EXPECT_EQ (menu.getHighlightedRow(), -1) << "Up with no highlight does nothing";
    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_EQ (menu.getHighlightedRow(), 1);
    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_EQ (menu.getHighlightedRow(), 3) << "skips the disabled row";
    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_EQ (menu.getHighlightedRow(), 3) << "no wrap";
    EXPECT_TRUE (key (juce::KeyPress::homeKey));
    EXPECT_EQ (menu.getHighlightedRow(), 1);
    EXPECT_TRUE (key (juce::KeyPress::upKey));
    EXPECT_EQ (menu.getHighlightedRow(), 1) << "no wrap";
    EXPECT_TRUE (key (juce::KeyPress::endKey));
    EXPECT_EQ (menu.getHighlightedRow(), 3);
    EXPECT_FALSE (key (juce::KeyPress::leftKey)) << "Left on page 0 travels on";
    EXPECT_FALSE (key (juce::KeyPress::rightKey)) << "Right on a result row travels on";
    EXPECT_FALSE (key ('a'));
    EXPECT_TRUE (key (juce::KeyPress::returnKey));
    EXPECT_EQ (results, std::vector<int> { 3 });
    // Return has closed the menu by now. Down is no longer consumed, but Escape still is.
    EXPECT_FALSE (key (juce::KeyPress::downKey)) << "keys travel on while nothing is shown";
    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
}

// Right follows a link just as Return does, and Left goes back to page 0.
TEST_F (MenuFixture, KeyboardOnSubPages)
{
    show ({ { InlineMenu::makeItem (-101, "Sub"), InlineMenu::makeItem (-104, "Missing") }, itemsPage (2) });
    EXPECT_FALSE (key (juce::KeyPress::returnKey)) << "Return with no highlight travels on";
    key (juce::KeyPress::downKey);
    EXPECT_TRUE (key (juce::KeyPress::rightKey));
    EXPECT_EQ (menu.getCurrentPage(), 1);
    EXPECT_TRUE (key (juce::KeyPress::leftKey));
    EXPECT_EQ (menu.getCurrentPage(), 0);
    // End moves to the second row, whose id -104 points at page 4 of a two-page menu.
    key (juce::KeyPress::endKey);
    EXPECT_TRUE (key (juce::KeyPress::rightKey)) << "a link to a missing page is still consumed";
    EXPECT_EQ (menu.getCurrentPage(), 0);
}

// The movement keys are consumed even though they find no row to land on, so the search for a
// selectable row has to end by itself.
TEST_F (MenuFixture, APageWithNothingSelectableKeepsNoHighlight)
{
    const Page page { InlineMenu::makeHeader ("H"), InlineMenu::makeSeparator(),
                      InlineMenu::makeItem (1, "off", false) };
    show ({ page });
    for (const int k : { (int) juce::KeyPress::downKey, (int) juce::KeyPress::upKey, (int) juce::KeyPress::endKey,
                         (int) juce::KeyPress::homeKey })
    {
        EXPECT_TRUE (key (k));
        EXPECT_EQ (menu.getHighlightedRow(), -1);
    }
    for (int row = 0; row < 3; ++row)
        menu.mouseUp (t618test::mouseEventAt (menu, rowCentre (row, page)));
    EXPECT_TRUE (results.empty());
}

// Escape and a press on the backdrop close the menu without calling back. The menu is shown again
// in between, so each way is tried on an open menu.
TEST_F (MenuFixture, EscapeAndTheBackdropCloseWithoutAResult)
{
    show ({ itemsPage (2) });
    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_FALSE (menu.isShowing());
    show ({ itemsPage (2) });
    menu.getBackdrop().mouseDown (t618test::mouseEventAt (menu.getBackdrop(), { 500.0f, 500.0f }));
    EXPECT_FALSE (menu.isShowing());
    EXPECT_FALSE (menu.getBackdrop().isVisible());
    EXPECT_TRUE (results.empty());
    // Dismissing a menu that is already closed has to be harmless.
    menu.dismiss();
}

// The first callback calls show again while it is still running. The menu must therefore finish
// closing before it calls back, or it would hide the menu just opened.
TEST_F (MenuFixture, TheResultCallbackMayOpenTheNextMenu)
{
    int second = 0;
    menu.show (parent, { 100, 100 }, { 0, 0, 1092, 648 }, { itemsPage (2) },
               [this, &second] (int) {
                   menu.show (parent, { 200, 200 }, { 0, 0, 1092, 648 }, { itemsPage (3) },
                              [&second] (int id) { second = id; });
               });
    key (juce::KeyPress::downKey);
    key (juce::KeyPress::returnKey);
    ASSERT_TRUE (menu.isShowing());
    EXPECT_EQ (menu.getPosition(), juce::Point<int> (200, 200));
    key (juce::KeyPress::endKey);
    key (juce::KeyPress::returnKey);
    EXPECT_EQ (second, 3);
}

// A key has no mouse position, so the activation point is taken from the chosen row: 22 pixels in
// from the menu's left and halfway down the row.
TEST_F (MenuFixture, KeyboardChoiceActivatesAtTheRowInScaledParentPixels)
{
    const auto page = itemsPage (3);
    const float scale = 2.0f;
    // Menu and backdrop both get the transform before show, as they are separate children of the
    // parent.
    menu.setTransform (juce::AffineTransform::scale (scale));
    menu.getBackdrop().setTransform (juce::AffineTransform::scale (scale));
    show ({ page });
    key (juce::KeyPress::downKey);
    key (juce::KeyPress::downKey);
    key (juce::KeyPress::returnKey);
    // Two Downs reach row 1, whose top is 4 + 22 = 26 and whose middle is 37. The menu's
    // untransformed corner plus (22, 37) is then doubled to give the point in the parent's pixels.
    const int rowTop = InlineMenu::margin + InlineMenu::itemHeight;
    const auto expected = juce::Point<float> ((float) menu.getX() + 22.0f, (float) (menu.getY() + rowTop + 11)) * scale;
    EXPECT_EQ (menu.getActivationPoint(), expected.roundToInt());
}

TEST_F (MenuFixture, PaintsRowsInThePaletteColours)
{
    show ({ { InlineMenu::makeItem (1, "a"), InlineMenu::makeItem (2, "b") } });
    key (juce::KeyPress::downKey);
    const auto image = t618test::render (menu);
    // Inside the highlighted row, right of the text: the highlight over the background.
    const auto highlighted = image.getPixelAt (menu.getWidth() - 6, InlineMenu::margin + 3);
    // The same spot one row further down, which is not highlighted, so it shows the bare
    // background colour.
    const auto plain = image.getPixelAt (menu.getWidth() - 6, InlineMenu::margin + InlineMenu::itemHeight + 3);
    EXPECT_NE (highlighted.getARGB(), plain.getARGB());
    EXPECT_EQ (plain.getARGB(), 0xff282828u);
}
} // namespace
