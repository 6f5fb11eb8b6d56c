// Layout at the design size and scaled, the strip, text fitting, the outside
// catcher, and opening folders without a shell.

#include "BrowserTestSupport.h"
#include "common/FakeDesktopOpener.h"

#include "browser/TextFitting.h"
#include "look/DesktopLauncher.h"
#include "look/GuiTestSupport.h"

#include <cstdlib>

using namespace browsertest;

// Pins the layout in pixels for a browser 720 wide and 368 high. A change to a margin, gap or row
// height shows up here and must be carried into these numbers.
TEST_F (BrowserFixture, ChildrenSitWhereTheLayoutPutsThemAtTheDesignSize)
{
    using R = juce::Rectangle<int>;
    open(); // the search field exists while the browser is open
    EXPECT_EQ (searchField().getBounds(), R (10, 10, 474, 22));
    EXPECT_EQ (browser->getTags().getButton().getBounds(), R (492, 10, 90, 22));
    EXPECT_EQ (browser->getSearch().getStarButton().getBounds(), R (590, 10, 22, 22));
    EXPECT_EQ (browser->getSearch().getCountLabel().getBounds(), R (620, 10, 90, 22));
    EXPECT_EQ (browser->getLists().getFolderList().getBounds(), R (10, 38, 190, 246));
    EXPECT_EQ (browser->getLists().getPresetList().getBounds(), R (208, 38, 502, 246));
    EXPECT_EQ (browser->getStrip().getBounds(), R (10, 290, 700, 38));
    // Left edges of the six buttons, in the order of the loop below. They are 117 apart: a width
    // of 111 plus a gap of 6, where 111 is (700 - 5 * 6) / 6 rounded down.
    const int xs[] = { 10, 127, 244, 361, 478, 595 };
    int i = 0;
    for (auto* b : { &button (BrowserButtons::Action::newFolder), &button (BrowserButtons::Action::save),
                     &button (BrowserButtons::Action::saveAs), &button (BrowserButtons::Action::rename),
                     &button (BrowserButtons::Action::remove), &button (BrowserButtons::Action::close) })
        EXPECT_EQ (b->getBounds(), R (xs[i++], 334, 111, 24));
    // Both panels are centred: (720 - 480) / 2 = 120 and (368 - 276) / 2 = 46. For the warning
    // panel, (368 - 147) / 2 is 110.5, rounded down to 110.
    EXPECT_EQ (savePanel().getBounds(), R (120, 46, 480, 276));
    EXPECT_EQ (warningPanel().getBounds(), R (72, 110, 576, 147));
}

TEST_F (BrowserFixture, AtOneAndAHalfTimesTheButtonsKeepEqualWidths)
{
    browser->setSize (1080, 552);
    open(); // the search field is made at the size laid out last
    EXPECT_EQ (searchField().getBounds(), juce::Rectangle<int> (15, 15, 711, 33));
    const auto w = button (BrowserButtons::Action::newFolder).getWidth();
    for (auto* b : { &button (BrowserButtons::Action::save), &button (BrowserButtons::Action::saveAs),
                     &button (BrowserButtons::Action::rename), &button (BrowserButtons::Action::remove),
                     &button (BrowserButtons::Action::close) })
        EXPECT_EQ (b->getWidth(), w);
    // The margins of 15 leave 1050 of 1080, and the five gaps grow from 6 to 9. That gives 1005 /
    // 6 = 167 in whole pixels; the remainder must not make one button wider than the others.
    EXPECT_EQ (w, (1050 - 5 * 9) / 6);
}

// The width test is a character count, so the cuts can be worked out by hand. The first sentence
// has 42 characters and fits 45; at 20, "SIZE - could not" has 16 and the next word would make 22.
// "SIZE" stays at a limit of 3 although it is too long. The point in 1.5 ends no sentence, a comma
// left at the cut is dropped, and an empty function leaves the text whole.
TEST (TextFitting, CutsAtSentencesThenWordsThenKeepsTheFirstWord)
{
    const juce::String text = "SIZE - could not write the Default preset. The default size was NOT changed.";
    const auto upTo = [] (int n) { return [n] (const juce::String& t) { return t.length() <= n; }; };
    EXPECT_EQ (fitTextToWidth (text, upTo (45)), "SIZE - could not write the Default preset.");
    EXPECT_EQ (fitTextToWidth (text, upTo (20)), "SIZE - could not");
    EXPECT_EQ (fitTextToWidth (text, upTo (3)), "SIZE");
    EXPECT_EQ (fitTextToWidth ("Gain 1.5 dB here and more", upTo (10)), "Gain 1.5");
    EXPECT_EQ (fitTextToWidth ("one, two, three", upTo (4)), "one");
    EXPECT_EQ (fitTextToWidth (text, {}), text);
}

// Each source is set on top of the ones before it and none is cleared, so every check shows that
// the newer text outranks those still present.
TEST_F (BrowserFixture, TheStripShowsTheMessageThenHoverThenTheSelectedLineThenTheStatus)
{
    open();
    EXPECT_EQ (browser->getStrip().getText(),
               "hover a preset to read what it does. Click loads; double-click loads and closes.");
    browser->getStrip().setDetail ("line");
    EXPECT_EQ (browser->getStrip().getText(), "line");
    browser->getStrip().setHoverText ("hover");
    EXPECT_EQ (browser->getStrip().getText(), "hover");
    browser->showMessage ("message");
    EXPECT_EQ (browser->getStrip().getText(), "message");
}

// The expiry is measured on the test's own clock, 4000 ms after the message. The editor list must
// hold just the second message, which shows that "Once." stayed inside the open browser.
TEST_F (BrowserFixture, AMessageWhileThePanelIsOpenAlsoGoesIntoThePanel)
{
    open();
    browser->getSaving().doSave (true);
    browser->showMessage ("Once.");
    EXPECT_EQ (savePanel().getMessageLine(), "Once.");
    EXPECT_EQ (browser->getPanels().getMessageExpiry(), clockMs + 4000);
    browser->setBrowserVisible (false);
    browser->showMessage ("To the editor.");
    EXPECT_EQ (editorMessages, juce::StringArray ({ "To the editor." }));
}

// The question replaces the save panel, so the two are not up together. Pressing OK must run the
// action and also take down the warning and the scrim behind it.
TEST_F (BrowserFixture, ConfirmClosesTheSavePanelAndShowsCancel)
{
    open();
    browser->getSaving().doSave (true);
    bool ran = false;
    browser->confirm ("Sure?", [&ran] { ran = true; });
    EXPECT_FALSE (savePanel().isVisible());
    EXPECT_TRUE (warningPanel().isVisible());
    EXPECT_TRUE (warningPanel().getCancelButton().isVisible());
    EXPECT_TRUE (browser->getPanels().getScrim().isVisible());
    warningPanel().getOkButton().onClick();
    EXPECT_TRUE (ran);
    EXPECT_FALSE (warningPanel().isVisible());
    EXPECT_FALSE (browser->getPanels().getScrim().isVisible());
}

// Renders the button and reads its middle pixel, which must fall on the star itself. The toggle is
// set without notification, so the check covers the drawing and not the filter.
TEST_F (BrowserFixture, TheStarFilterIsDrawnLitInTheAccent)
{
    open();
    const auto centreColour = [this]
    {
        const auto image = t618test::render (browser->getSearch().getStarButton());
        return image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2).getARGB();
    };
    EXPECT_EQ (centreColour(), 0xffe6e6e6u);
    browser->getSearch().getStarButton().setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (centreColour(), 0xff02637au);
}

TEST_F (BrowserFixture, TheOutsideCatcherLiesBelowTheOpenBrowserAndSwallowsTheSecondClick)
{
    open();
    auto& catcher = browser->getOutsideCatcher();
    ASSERT_EQ (catcher.getParentComponent(), host.get());
    EXPECT_TRUE (catcher.isVisible());
    // The catcher must sit directly below the browser among the host's children: higher up it
    // would take the browser's own clicks, and a component in between would still get clicks meant
    // to close it.
    EXPECT_EQ (host->getIndexOfChildComponent (&catcher) + 1, host->getIndexOfChildComponent (browser.get()));
    EXPECT_TRUE (catcher.hitTest (800, 500));

    // The first click closes the browser, but the catcher stays for the double-click time, so that
    // the second click of a pair does not reach what lies beneath.
    catcher.mouseDown (mouseAt (catcher, { 800.0f, 500.0f }));
    EXPECT_FALSE (browser->isVisible());
    EXPECT_TRUE (catcher.isVisible());
    EXPECT_TRUE (catcher.hitTest (800, 500)); // within the double-click time

    // One millisecond past the timeout hitTest already lets clicks through, before any timer has
    // run. The timer callback is called by hand and then hides the catcher.
    clockMs += (juce::uint32) juce::MouseEvent::getDoubleClickTimeout() + 1;
    EXPECT_FALSE (catcher.hitTest (800, 500));
    catcher.timerCallback();
    EXPECT_FALSE (catcher.isVisible());
}

// Two exceptions to closing on an outside click: with the save panel open the click has no effect
// on the browser, and with an inline menu up hitTest fails, so the click passes to the menu.
TEST_F (BrowserFixture, TheCatcherLetsAnInlineMenuHaveTheClicksAndIgnoresThemWhileAPanelIsOpen)
{
    open();
    auto& catcher = browser->getOutsideCatcher();
    browser->getSaving().doSave (true);
    catcher.mouseDown (mouseAt (catcher, { 800.0f, 500.0f }));
    EXPECT_TRUE (browser->isVisible());
    browser->closeSavePanel();

    host->showInlineMenu (*host, { 10, 10 }, InlineMenu::Page { InlineMenu::makeItem (1, "x") }, [] (int) {});
    EXPECT_FALSE (catcher.hitTest (800, 500));
}

//==============================================================================
TEST (FileManagerLauncher, GivesThePathAsOneArgumentAndRunsNoShell)
{
    // The folder's name is itself a shell command. If a shell expanded it, a file called pwned
    // would appear in the working directory, which is why that is set to the opener's work folder
    // and searched at the end.
    const t618test::FakeDesktopOpener opener;
    const auto folder = opener.work.getChildFile ("$(touch pwned)");
    folder.createDirectory();
    opener.work.setAsCurrentWorkingDirectory();

    EXPECT_EQ (makeFileManagerCommand (folder),
               (juce::StringArray { juce::String ("xdg-open"), folder.getFullPathName() }));
    ASSERT_TRUE (openInFileManager (folder));

    EXPECT_EQ (opener.waitForOpened(), folder.getFullPathName());
    EXPECT_FALSE (opener.work.getChildFile ("pwned").exists());
    EXPECT_FALSE (opener.bin.getChildFile ("pwned").exists());
}

// A right-click on a row opens the folder that holds the preset. Favorites has no folder of its
// own, so the menu on its empty background opens the root of the bank.
TEST_F (BrowserFixture, ShowInFileManagerOpensTheFolderOfTheRowOrTheView)
{
    const auto warm = writePreset (*target, "Pads/Warm");
    open();
    showFolder ("Pads");
    browser->getMenus().showFileMenu (
        0, mouseAt (browser->getLists().getPresetList(), { 50.0f, 5.0f }, juce::ModifierKeys::rightButtonModifier));
    ASSERT_TRUE (host->choose ("Show in file manager"));
    EXPECT_EQ (opened, juce::StringArray ({ bankFile ("Pads").getFullPathName() }));

    browser->getLists().showFavourites();
    browser->getLists().backgroundClicked (
        mouseAt (browser->getLists().getPresetList(), { 50.0f, 200.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (host->shownPage()[0].text, "Favorites");
    ASSERT_TRUE (host->choose ("Show in file manager"));
    EXPECT_EQ (opened[1], root().getFullPathName());
}
