// The frame: folder list order and memory, views across browsers, the index
// hand-over with its stale marks, the timer across the clock's wrap and the poll
// thread against a browser that is gone.

#include "BrowserTestSupport.h"

#include "bank/Favourites.h"

using namespace browsertest;

namespace
{
const juce::String bankChanged = "The bank changed on disk; the list has been re-read.";

std::shared_ptr<const bank::BankIndex> makeIndex (const juce::Array<juce::File>& presets)
{
    std::vector<bank::BankIndex::Entry> entries;
    for (const auto& f : presets)
        entries.push_back (makeEntry (f));
    return browsertest::makeIndex (entries);
}
} // namespace

using BrowserFrame = BrowserFixture;

TEST_F (BrowserFrame, FolderListIsTheRootThenEveryFolderInBankOrder)
{
    for (auto* p : { "Pads 2/a", "Pads/Soft/b", "Pads/c", "bass/d", "Keys 10/e", "Keys 2/f" })
        writePreset (*processor, p);
    browser->rebuildLists();

    EXPECT_EQ (folderPaths (*browser),
               juce::StringArray ({ "", "bass", "Keys 2", "Keys 10", "Pads", "Pads/Soft", "Pads 2" }));
    EXPECT_EQ (browser->getFolderDepth (5), 2);
    EXPECT_EQ (browser->getFolderLabel (5), juce::String (juce::CharPointer_UTF8 ("Pads \xc2\xb7 Soft")));
    EXPECT_EQ (browser->getFolderLabel (0), "All / root");
}

TEST_F (BrowserFrame, RebuildKeepsTheShownFolderAndSelectionAndFallsBackToTheRoot)
{
    writePreset (*processor, "Pads/Warm");
    writePreset (*processor, "Pads/Cold");
    browser->rebuildLists();
    showFolder ("Pads");
    selectPreset ("Pads/Warm");

    writePreset (*processor, "Another/x");
    browser->rebuildLists();
    EXPECT_EQ (browser->folders[browser->folderIndex], bankFile ("Pads"));
    EXPECT_EQ (browser->catList.getSelectedRow(), browser->folderIndex + CatModel::firstFolderRow);
    EXPECT_EQ (browser->files[browser->fileList.getSelectedRow()], bankFile ("Pads/Warm.T618Preset"));

    bankFile ("Pads").deleteRecursively();
    browser->rebuildLists();
    EXPECT_EQ (browser->folderIndex, 0);
    EXPECT_EQ (browser->catList.getSelectedRow(), CatModel::firstFolderRow);
}

TEST_F (BrowserFrame, ANewBrowserOpensInTheViewTheLastOneEndedInOnlyForFavorites)
{
    browser->showFavorites();
    makeBrowser();
    EXPECT_EQ (browser->view, ZRBankBrowser::favouritesView);
    EXPECT_EQ (browser->catList.getSelectedRow(), CatModel::favouritesRow);

    browser->showFolder (0);
    makeBrowser();
    EXPECT_EQ (browser->view, ZRBankBrowser::folderView);

    open();
    search ("def");
    EXPECT_EQ (browser->view, ZRBankBrowser::searchView);
    browser->setBrowserVisible (false);
    EXPECT_EQ (browser->view, ZRBankBrowser::folderView);
    EXPECT_TRUE (browser->searchBox.isEmpty());
}

TEST_F (BrowserFrame, StaleFoldersHideWhatLiesUnderThemAndNoSiblingWithALongerName)
{
    browser->noteStaleFolder (bankFile ("Pads"));
    browser->noteStaleFile (bankFile ("Keys/One.T618Preset"));

    EXPECT_TRUE (browser->isStale (bankFile ("Pads/Warm.T618Preset")));
    EXPECT_TRUE (browser->isStale (bankFile ("Pads/Deep/Warm.T618Preset")));
    EXPECT_FALSE (browser->isStale (bankFile ("Pads 2/Warm.T618Preset")));
    EXPECT_FALSE (browser->isStale (bankFile ("Padsx.T618Preset")));
    EXPECT_TRUE (browser->isStale (bankFile ("Keys/One.T618Preset")));
    EXPECT_FALSE (browser->isStale (bankFile ("Keys/one.T618Preset")));
    EXPECT_EQ (browser->generation, 2u);
}

//==============================================================================
// The index hand-over, one row per situation.

struct InstallCase
{
    const char* name;
    bool visible;
    bool panelOpen;
    bool sameGeneration;
    bool changedFingerprint;
    bool failedPass;
    // Expected:
    bool indexInstalled;
    bool staleCleared;
    bool rebuiltWithMessage;
};

class BrowserInstallIndex : public BrowserFixture, public ::testing::WithParamInterface<InstallCase>
{
};

TEST_P (BrowserInstallIndex, FollowsTheRules)
{
    const auto c = GetParam();
    const auto preset = writePreset (*processor, "Warm");
    browser->rebuildLists();
    if (c.visible)
        open();
    browser->pollThread.waitUntilIdle (-1);
    t618test::pumpMessages (20);
    browser->message.clear();
    browser->messageExpiry = 0;

    browser->noteStaleFile (bankFile ("Gone.T618Preset"));
    const auto passGeneration = c.sameGeneration ? browser->generation : browser->generation - 1;
    if (c.panelOpen)
        browser->doSave (true);

    const auto before = browser->index;
    const auto fresh = c.failedPass ? nullptr : makeIndex ({ preset });
    const auto fp = c.failedPass ? 0 : (c.changedFingerprint ? browser->fingerprint + 1 : browser->fingerprint);
    browser->installIndex (fp, fresh, passGeneration);

    EXPECT_EQ (browser->index == fresh && fresh != nullptr, c.indexInstalled) << c.name;
    if (! c.indexInstalled)
    {
        EXPECT_EQ (browser->index, before) << c.name;
    }
    EXPECT_EQ (browser->staleFiles.empty(), c.staleCleared) << c.name;
    EXPECT_EQ (browser->message == bankChanged, c.rebuiltWithMessage) << c.name;
}

INSTANTIATE_TEST_SUITE_P (
    Table, BrowserInstallIndex,
    ::testing::Values (
        InstallCase { "current pass, open, same bank", true, false, true, false, false, true, true, false },
        InstallCase { "pass older than an own change", true, false, false, false, false, true, false, false },
        InstallCase { "hidden browser, changed bank", false, false, true, true, false, true, true, false },
        InstallCase { "open, changed bank", true, false, true, true, false, true, true, true },
        InstallCase { "panel open, changed bank", true, true, true, true, false, true, true, false },
        InstallCase { "failed pass while open", true, false, true, false, true, false, false, true },
        InstallCase { "failed pass while hidden", false, false, true, false, true, false, false, false }),
    [] (const auto& testCase)
    { return juce::String (testCase.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyz").toStdString(); });

TEST_F (BrowserFrame, AnIndexArrivingWithTheSearchViewReRunsItAndKeepsTheSelection)
{
    const auto a = writePreset (*processor, "Warm pad");
    const auto b = writePreset (*processor, "Warm lead");
    browser->rebuildLists();
    open();
    browser->installIndex (browser->fingerprint, makeIndex ({ a, b }), browser->generation);
    search ("warm");
    ASSERT_EQ (rowNames (*browser), juce::StringArray ({ "Warm pad", "Warm lead" }));
    browser->fileList.selectRow (1);

    browser->installIndex (browser->fingerprint, makeIndex ({ b }), browser->generation);
    EXPECT_EQ (rowNames (*browser), juce::StringArray ({ "Warm lead" }));
    EXPECT_EQ (browser->fileList.getSelectedRow(), 0);
}

//==============================================================================
TEST_F (BrowserFrame, MessagesExpireAtTheFirstTickAfterFourSecondsAcrossTheClockWrap)
{
    open();
    clockMs = 0xffffffffu - 1000u; // the counter wraps 1001 ms from now
    browser->showMessage ("Hello.");
    ASSERT_EQ (browser->getStripText(), "Hello.");
    EXPECT_LT (browser->messageExpiry, clockMs); // the expiry itself has wrapped

    clockMs += 4000;
    browser->timerCallback();
    EXPECT_EQ (browser->getStripText(), "Hello.");

    clockMs += 1;
    browser->timerCallback();
    EXPECT_EQ (browser->messageExpiry, 0u);
    EXPECT_NE (browser->getStripText(), "Hello.");
}

TEST_F (BrowserFrame, EverySixthTickStartsAPassAndFavouritesChangedElsewhereShow)
{
    const auto warm = writePreset (*processor, "Warm");
    browser->rebuildLists();
    browser->showFavorites();
    open();
    browser->pollThread.waitUntilIdle (-1);
    t618test::pumpMessages (20);
    ASSERT_TRUE (browser->files.isEmpty());

    juce::String error;
    bank::toggleFavourite (warm, error); // as another instance would
    for (int i = 0; i < 5; ++i)
        browser->timerCallback();
    EXPECT_TRUE (browser->files.isEmpty());
    EXPECT_FALSE (browser->isPollRunning());

    while (browser->tickCount % ZRBankBrowser::ticksPerPoll != ZRBankBrowser::ticksPerPoll - 1)
        browser->timerCallback();
    browser->timerCallback();
    EXPECT_EQ (rowNames (*browser), juce::StringArray ({ "Warm" }));
}

TEST_F (BrowserFrame, ABankChangedOnDiskIsReReadOnceWhenItsPassReturns)
{
    writePreset (*processor, "Warm");
    open();
    pollAndInstall();
    browser->message.clear();
    ASSERT_EQ (rowNames (*browser), juce::StringArray ({ "Default", "Warm" }));

    writePreset (*processor, "Cold"); // another instance
    pollAndInstall();
    EXPECT_EQ (rowNames (*browser), juce::StringArray ({ "Default", "Cold", "Warm" }));
    EXPECT_EQ (browser->message, bankChanged);

    browser->message.clear();
    pollAndInstall();
    EXPECT_TRUE (browser->message.isEmpty());
}

TEST_F (BrowserFrame, TheWholeBankRemovedGivesAnEmptyRootAndKeepsEveryStar)
{
    const auto warm = writePreset (*processor, "Pads/Warm");
    juce::String error;
    bank::toggleFavourite (warm, error);
    open();
    pollAndInstall();
    browser->message.clear();

    root().deleteRecursively();
    pollAndInstall();
    EXPECT_TRUE (root().isDirectory());
    EXPECT_EQ (folderPaths (*browser), juce::StringArray ({ "" }));
    EXPECT_EQ (browser->message, bankChanged);
    EXPECT_EQ (bank::getFavourites(), juce::StringArray ({ "Pads/Warm.T618Preset" }));
}

TEST_F (BrowserFrame, APassResultForABrowserThatIsGoneIsDropped)
{
    for (int i = 0; i < 50; ++i)
        writePreset (*processor, "Many/p" + juce::String (i));
    browser->startPollPass();
    browser->pollThread.waitUntilIdle (-1); // the result is posted, not yet delivered
    browser.reset();
    t618test::pumpMessages (50); // delivering it must not touch the destroyed browser

    makeBrowser();
    open();
    browser->pollThread.waitUntilIdle (-1);
    t618test::pumpMessages (50);
    ASSERT_NE (browser->index, nullptr);
    EXPECT_EQ (browser->index->entries.size(), 51u);
}

TEST_F (BrowserFrame, ClosingWhileAPassRunsInstallsItsResultSilently)
{
    for (int i = 0; i < 200; ++i)
        writePreset (*processor, "Many/p" + juce::String (i));
    open();
    browser->setBrowserVisible (false);
    browser->pollThread.waitUntilIdle (-1);
    t618test::pumpMessages (50);
    EXPECT_NE (browser->index, nullptr);
    EXPECT_TRUE (browser->message.isEmpty());
    EXPECT_TRUE (editorMessages.isEmpty());
}

TEST_F (BrowserFrame, KeyStateChangesAreTakenOnlyWhileOpenWithAPanel)
{
    EXPECT_FALSE (browser->keyStateChanged (true));
    open();
    EXPECT_FALSE (browser->keyStateChanged (true));
    browser->doSave (true);
    EXPECT_TRUE (browser->keyStateChanged (true));
}
