// The preset and folder menus, press-and-hold, and the hover help.

#include "BrowserTestSupport.h"

#include "browser/HelpTextHook.h"
#include "browser/HoldToMenu.h"

using namespace browsertest;

namespace
{
// Feeds made-up mouse events straight to the browser's list, menu and hold handlers, then reads
// back what came up. The bank starts with one tagged preset, an empty folder and Pads on show, so
// row 0 is Warm until a test shows another list. An opened menu is read as a page from host: item
// 0 is the title, and enabledRows keeps the texts that can be picked. Choosing a text runs its
// action, and the result is looked for in the message line, the save panel or the list of opened
// paths.
juce::StringArray enabledRows (const InlineMenu::Page& page)
{
    juce::StringArray texts;
    for (const auto& item : page)
        if (InlineMenu::isSelectable (item))
            texts.add (item.text);
    return texts;
}

const auto right = juce::ModifierKeys::rightButtonModifier;
} // namespace

struct BrowserMenus : BrowserFixture
{
    // The base SetUp has to run first, since target and browser are used right after it. Both
    // folders exist before open(), so the lists can show them and showFolder finds Pads.
    void SetUp() override
    {
        BrowserFixture::SetUp();
        warm = writePreset (*target, "Pads/Warm", "round", { "pad", "soft" });
        bankFile ("Empty").createDirectory();
        open();
        showFolder ("Pads");
    }

    void TearDown() override
    {
        // The hook lives outside the fixture. Left set, it would keep the help texts off for the
        // tests that follow.
        tooltipEnabledHook = nullptr;
        BrowserFixture::TearDown();
    }

    juce::File warm;
};

TEST_F (BrowserMenus, ThePresetMenuOfEmptySpaceInAViewOffersOnlyWhatNeedsNoRow)
{
    browser->getLists().showFavourites();
    browser->getLists().backgroundClicked (mouseAt (browser->getLists().getPresetList(), { 50.0f, 200.0f }, right));
    EXPECT_EQ (host->shownPage()[0].text, "Favorites");
    // Compares the whole list, so one more enabled line, or another order, fails here.
    EXPECT_EQ (enabledRows (host->shownPage()),
               juce::StringArray ({ "Save these settings as the startup default", "Show in file manager" }));

    // Nothing is asserted after this call: it only has to return without reaching for a row that
    // the empty view does not have.
    browser->getLists().listBoxItemClicked (
        0, mouseAt (browser->getLists().getPresetList(), { 50.0f, 5.0f })); // nothing: no rows
    showFolder ("Pads");
    browser->getLists().listBoxItemClicked (0, mouseAt (browser->getLists().getPresetList(), { 60.0f, 5.0f }, right));
    EXPECT_EQ (host->shownPage()[0].text, "Warm");
    EXPECT_TRUE (enabledRows (host->shownPage()).contains ("Save here..."));
    // The right click also selects its row, so the menu and the selection speak of the same
    // preset.
    EXPECT_EQ (browser->getLists().getPresetList().getSelectedRow(), 0);
}

TEST_F (BrowserMenus, LoadPresetFromAMenuWhoseRowHasLeftTheList)
{
    browser->getLists().listBoxItemClicked (0, mouseAt (browser->getLists().getPresetList(), { 60.0f, 5.0f }, right));
    // The file goes to the bank root while the menu is still up. After the rebuild Pads has no
    // presets, so the row the menu was opened on is gone, and the action must find that out when
    // it is chosen.
    warm.moveFileTo (bankFile ("Elsewhere.T618Preset"));
    browser->rebuildLists();
    ASSERT_TRUE (host->choose ("Load preset"));
    EXPECT_EQ (message(), "Moved or vanished; nothing loaded.");
}

TEST_F (BrowserMenus, TheFolderMenuNamesWhatCanBeDone)
{
    // The folder list has fixed rows ahead of the folders, hence the offset. A path that is not
    // listed gives indexOf -1 and so the row just before the first folder, not an error.
    const auto rowOfFolder = [this] (const juce::String& relative)
    {
        return browser->getBankView().getFolders().indexOf (relative.isEmpty() ? root() : bankFile (relative))
               + FolderListModel::firstFolderRow;
    };

    // The three folder menus use one and the same point, so what differs between them comes from
    // the row number passed in.
    browser->getMenus().showCatMenu (rowOfFolder (""),
                                     mouseAt (browser->getLists().getFolderList(), { 10.0f, 60.0f }, right));
    EXPECT_EQ (host->shownPage()[0].text, "Preset bank");
    EXPECT_EQ (enabledRows (host->shownPage()), juce::StringArray ({ "New folder...", "Show in file manager" }));

    browser->getMenus().showCatMenu (rowOfFolder ("Pads"),
                                     mouseAt (browser->getLists().getFolderList(), { 10.0f, 60.0f }, right));
    EXPECT_TRUE (enabledRows (host->shownPage()).contains ("Delete folder (1 presets)..."));

    browser->getMenus().showCatMenu (rowOfFolder ("Empty"),
                                     mouseAt (browser->getLists().getFolderList(), { 10.0f, 60.0f }, right));
    // The count is left out when there is nothing to count: Pads holds Warm and reads "(1
    // presets)", Empty gets the bare text.
    EXPECT_TRUE (enabledRows (host->shownPage()).contains ("Delete folder..."));
    ASSERT_TRUE (host->choose ("Rename folder..."));
    EXPECT_EQ (panelField (SavePanel::Field::name).getText(), "Empty");

    browser->closeSavePanel();
    browser->getMenus().showCatMenu (FolderListModel::searchRow,
                                     mouseAt (browser->getLists().getFolderList(), { 10.0f, 30.0f }, right));
    ASSERT_TRUE (host->choose ("Show preset bank in file manager"));
    // Comparing the whole list also shows that the earlier menus opened no path.
    EXPECT_EQ (opened, juce::StringArray ({ root().getFullPathName() }));
}

TEST_F (BrowserMenus, AHeldPressOpensTheMenuAndItsOwnClickIsIgnored)
{
    auto& hold = browser->getLists().getPresetHold();
    // The press and the click below share this one time, as two events of a single gesture would.
    const auto down = juce::Time::getCurrentTime();
    hold.mouseDown (
        mouseAt (browser->getLists().getPresetList(), { 60.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier, down));
    ASSERT_TRUE (hold.isPending());
    // Called by hand in place of waiting for the hold delay to run out.
    hold.timerCallback();
    EXPECT_TRUE (host->menu.isShowing());
    EXPECT_EQ (host->shownPage()[0].text, "Warm");

    browser->getLists().listBoxItemClicked (0, mouseAt (browser->getLists().getPresetList(), { 60.0f, 5.0f },
                                                        juce::ModifierKeys::leftButtonModifier, down));
    EXPECT_EQ (loadedFile(), juce::File()); // the press's own click loads nothing
}

TEST_F (BrowserMenus, APressThatMovesMoreThanSixPixelsOrStartsOnAScrollBarOpensNothing)
{
    HoldToMenu hold;
    int fired = 0;
    hold.onHold = [&fired] (const juce::MouseEvent&) { ++fired; };
    auto& list = browser->getLists().getPresetList();
    const auto press = mouseAt (list, { 60.0f, 5.0f });

    const auto dragBy = [&] (float dx)
    {
        hold.mouseDown (press);
        // Built by hand because the current position and the press position must differ: x is 60 +
        // dx now and was 60 at the press. A dx of 7 calls the hold off and fired stays 0; a dx of
        // 6 is just within the limit and fired becomes 1.
        hold.mouseDrag (juce::MouseEvent (press.source, { 60.0f + dx, 5.0f }, press.mods, 1.0f, 0, 0, 0, 0, &list,
                                          &list, press.eventTime, { 60.0f, 5.0f }, press.mouseDownTime, 1, true));
        hold.timerCallback();
    };
    dragBy (7.0f);
    EXPECT_EQ (fired, 0);
    dragBy (6.0f);
    EXPECT_EQ (fired, 1);

    auto* bar = list.getVerticalScrollBar().getParentComponent() != nullptr
                    ? static_cast<juce::Component*> (&list.getVerticalScrollBar())
                    : nullptr;
    // A bar without a parent is not part of the list on show, and the check is then skipped.
    if (bar != nullptr)
    {
        hold.mouseDown (mouseAt (*bar, { 2.0f, 2.0f }));
        EXPECT_FALSE (hold.isPending());
    }
}

TEST_F (BrowserMenus, HoverHelpNamesTheControlAndAPresetRowEvenWithHelpTextsOff)
{
    const auto rowCentre = browser->getLists().getPresetList().getPosition() + juce::Point<int> (100, 12);
    // The tags come before the description. CharPointer_UTF8 is needed because juce::String takes
    // a plain char pointer as ASCII.
    EXPECT_EQ (browser->getHover().getHoverHelpAt (rowCentre),
               juce::String (juce::CharPointer_UTF8 ("Warm  \xc2\xb7  pad, soft  \xc2\xb7  round")));

    // The same button is asked twice at the same point, and only the folder target changes its
    // words.
    browser->getLists().setFolderTarget (true);
    EXPECT_TRUE (browser->getHover()
                     .getHoverHelpAt (button (BrowserButtons::Action::rename).getBounds().getCentre())
                     .startsWith ("Renames the FOLDER"));
    browser->getLists().setFolderTarget (false);
    EXPECT_TRUE (browser->getHover()
                     .getHoverHelpAt (button (BrowserButtons::Action::rename).getBounds().getCentre())
                     .startsWith ("Renames the selected preset"));

    // Turns the help texts off. The close button then says nothing, but the row still answers,
    // since its text is about the preset and not about how to use a control.
    tooltipEnabledHook = [] { return false; };
    EXPECT_TRUE (
        browser->getHover().getHoverHelpAt (button (BrowserButtons::Action::close).getBounds().getCentre()).isEmpty());
    EXPECT_TRUE (browser->getHover().getHoverHelpAt (rowCentre).startsWith ("Warm"));
}

TEST_F (BrowserMenus, AnUnreadablePresetSaysSoOnHoverAndAsTheChosenLine)
{
    warm.replaceWithText ("broken");
    browser->rebuildLists();
    // The name can still be shown because it does not depend on the contents, which no longer
    // parse.
    EXPECT_EQ (browser->getHover().getHoverHelpAt (browser->getLists().getPresetList().getPosition()
                                                   + juce::Point<int> (100, 12)),
               "Warm  (unreadable preset)");
    browser->getHover().showPresetDetail (0);
    EXPECT_EQ (browser->getStrip().getDetail(), "(unreadable preset)");
}

TEST_F (BrowserMenus, AClickOnTheDetailLineOpensRenameOnlyWhenItShowsTheDetail)
{
    browser->getLists().getPresetList().selectRow (0);
    browser->getHover().showPresetDetail (0);
    auto& strip = browser->getStrip();
    const auto centre = strip.getLocalBounds().getCentre().toFloat();

    // The message covers the detail line, so the first click must not be taken as a click on the
    // detail.
    browser->showMessage ("A message.");
    strip.mouseUp (mouseAt (strip, centre));
    EXPECT_FALSE (savePanel().isVisible());

    // Moving the clock is not enough; the message goes when the timer callback next looks at it.
    // The hover text is emptied as well, so that the strip is back to showing the detail.
    clockMs += 5000;
    browser->timerCallback();
    strip.setHoverText ({});
    strip.mouseUp (mouseAt (strip, centre));
    EXPECT_TRUE (savePanel().isVisible());
    EXPECT_EQ (savePanel().getMode(), SavePanel::Mode::renamePreset);
}
