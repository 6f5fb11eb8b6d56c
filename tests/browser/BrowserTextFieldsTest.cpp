// Text fields only while they can be typed into: a closed browser, and a closed edit
// panel, keep no text editor. Each editor blinks a caret and keeps the framework
// polling the pointer, so a window with the browser closed woke about 21 times a
// second for fields nobody could see. A field may go while its own key runs (Escape
// closing the browser): built once with AddressSanitizer to see nothing touches it,
//   cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo
//     -DCMAKE_CXX_FLAGS="-fsanitize=address -fno-omit-frame-pointer"
//     -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address
//   cmake --build build-asan --target t618_tests_browser
// (not in CI).

#include "BrowserTestSupport.h"
#include "tests/look/GuiTestSupport.h"

using namespace browsertest;
using t618test::countTextEditors;

TEST_F (BrowserFixture, TextFieldsExistOnlyWhileTheBrowserOrTheirPanelIsOpen)
{
    EXPECT_EQ (countTextEditors (*browser), 0) << "closed";

    open();
    EXPECT_EQ (countTextEditors (*browser), 1) << "open: the search field";

    browser->getSaving().doSave (true);
    EXPECT_EQ (countTextEditors (*browser), 4) << "the edit panel's name, description and tags";
    browser->closeSavePanel();
    EXPECT_EQ (countTextEditors (*browser), 1) << "the edit panel closed";

    browser->getRenaming().doNewFolder();
    panelField (SavePanel::Field::name).setText ("New folder", false);
    browser->handleKey (juce::KeyPress (juce::KeyPress::returnKey), PresetBrowser::KeySource::none);
    ASSERT_TRUE (bankFile ("New folder").isDirectory());
    EXPECT_EQ (countTextEditors (*browser), 1) << "the edit panel closed by its own OK";

    browser->getSaving().doSave (true);
    browser->setBrowserVisible (false);
    EXPECT_EQ (countTextEditors (*browser), 0) << "closed with the edit panel open";
}

TEST_F (BrowserFixture, ASearchFieldMadeAgainAtEachOpeningWorksAsTheFirst)
{
    writePreset (*target, "Warm");
    open();
    pollAndInstall();
    search ("warm");
    ASSERT_EQ (rowNames (*browser), juce::StringArray ({ "Warm" }));
    browser->setBrowserVisible (false);

    open();
    EXPECT_TRUE (searchField().isEmpty());
    EXPECT_EQ (searchField().getBounds(), juce::Rectangle<int> (10, 10, 474, 22));
    EXPECT_EQ (searchField().getTextToShowWhenEmpty(), "search names, folders, descriptions and #tags");
    EXPECT_EQ (browser->getIndexOfChildComponent (&searchField()) + 1,
               browser->getIndexOfChildComponent (&browser->getTags().getButton()))
        << "the field lies where it always lay among the children, under the panels";
    search ("warm");
    EXPECT_EQ (rowNames (*browser), juce::StringArray ({ "Warm" }));
    EXPECT_TRUE (searchField().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (searchField().isEmpty()) << "its keys still reach the browser first";
}

TEST_F (BrowserFixture, EscapeInTheEmptySearchFieldClosesTheBrowserAndDropsTheField)
{
    open();
    ASSERT_NE (browser->getSearch().getField(), nullptr);
    EXPECT_TRUE (searchField().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)))
        << "the field is gone when its key returns: nothing of it may be touched after the browser closed";
    EXPECT_FALSE (browser->isVisible());
    EXPECT_EQ (browser->getSearch().getField(), nullptr);
}
