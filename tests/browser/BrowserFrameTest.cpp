// The frame: folder list order and memory, views across browsers, the index
// hand-over with its stale marks, the timer across the clock's wrap and the poll
// thread against a browser that is gone.

#include "BrowserTestSupport.h"

#include "bank/Favourites.h"
#include "common/FilePermissions.h"

#include <fcntl.h>
#include <sys/stat.h>

using namespace browsertest;

namespace
{
// Compared in full with the strip's text, so it has to match the browser's wording to the letter.
const juce::String bankChanged = "The bank changed on disk; the list has been re-read.";

// An index made by hand from preset files, so a test can hand over a result without running a
// pass.
std::shared_ptr<const bank::BankIndex> makeIndex (const juce::Array<juce::File>& presets)
{
    std::vector<bank::BankIndex::Entry> entries;
    for (const auto& f : presets)
        entries.push_back (makeEntry (f));
    // The namespace must be named: in here the plain name finds this function first and the lookup
    // goes no further.
    return browsertest::makeIndex (entries);
}
} // namespace

using BrowserFrame = BrowserFixture;

TEST_F (BrowserFrame, FolderListIsTheRootThenEveryFolderInBankOrder)
{
    // Written out of order on purpose. The result ignores case (bass before Keys), takes numbers
    // by value (Keys 2 before Keys 10) and puts a folder's children right behind it, so Pads/Soft
    // comes before Pads 2.
    for (auto* p : { "Pads 2/a", "Pads/Soft/b", "Pads/c", "bass/d", "Keys 10/e", "Keys 2/f" })
        writePreset (*target, p);
    browser->rebuildLists();

    EXPECT_EQ (folderPaths (*browser),
               juce::StringArray ({ "", "bass", "Keys 2", "Keys 10", "Pads", "Pads/Soft", "Pads 2" }));
    // Index 5 is Pads/Soft, as the root is index 0. Its depth counts both parts of the path, and
    // its label joins them with a middle dot instead of the slash.
    EXPECT_EQ (browser->getBankView().getFolderDepth (5), 2);
    EXPECT_EQ (browser->getBankView().getFolderLabel (5), juce::String (juce::CharPointer_UTF8 ("Pads \xc2\xb7 Soft")));
    EXPECT_EQ (browser->getBankView().getFolderLabel (0), "All / root");
}

TEST_F (BrowserFrame, AWindowOpeningReadsNoFolderBelowTheRootUntilTheListsAreShown)
{
    for (auto* p : { "Pads/a", "Pads/Soft/b", "Keys/c" })
        writePreset (*target, p);
    // The presets were written while the fixture's first browser existed; a new one starts with
    // its own count of listings, so the number below belongs to its opening alone.
    makeBrowser();
    // The root alone, for the stars' pruning: a big bank does not slow the window.
    EXPECT_EQ (browser->getBankView().getListings().listingsRead(), 1);
    // The folder list stays empty until open() shows the browser and reads the lists.
    EXPECT_TRUE (browser->getBankView().getFolders().isEmpty());

    open();
    EXPECT_EQ (folderPaths (*browser), juce::StringArray ({ "", "Keys", "Pads", "Pads/Soft" }));
}

TEST_F (BrowserFrame, RebuildKeepsTheShownFolderAndSelectionAndFallsBackToTheRoot)
{
    writePreset (*target, "Pads/Warm");
    writePreset (*target, "Pads/Cold");
    browser->rebuildLists();
    showFolder ("Pads");
    selectPreset ("Pads/Warm");

    // The new folder sorts ahead of Pads and moves it from index 1 to index 2. The shown folder
    // must therefore be found again by its file, not kept by its number.
    writePreset (*target, "Another/x");
    browser->rebuildLists();
    EXPECT_EQ (browser->getBankView().getFolders()[browser->getBankView().getFolderIndex()], bankFile ("Pads"));
    // Rows and folder indexes differ by firstFolderRow, because the list also has a row for the
    // favourites.
    EXPECT_EQ (browser->getLists().getFolderList().getSelectedRow(),
               browser->getBankView().getFolderIndex() + FolderListModel::firstFolderRow);
    EXPECT_EQ (browser->getBankView().getPresets()[browser->getLists().getPresetList().getSelectedRow()],
               bankFile ("Pads/Warm.T618Preset"));

    // With the shown folder gone there is nothing to find again, so the view goes to index 0, the
    // root, and the selected row must follow it.
    bankFile ("Pads").deleteRecursively();
    browser->rebuildLists();
    EXPECT_EQ (browser->getBankView().getFolderIndex(), 0);
    EXPECT_EQ (browser->getLists().getFolderList().getSelectedRow(), FolderListModel::firstFolderRow);
}

TEST_F (BrowserFrame, ANewBrowserOpensInTheViewTheLastOneEndedInOnlyForFavorites)
{
    // The view is left at the favourites when makeBrowser replaces the browser, so the next one
    // can know of it only from what is remembered outside the object.
    browser->getLists().showFavourites();
    makeBrowser();
    EXPECT_EQ (browser->getBankView().getView(), BankView::View::favourites);
    // The lists are read when the browser is first shown.
    open();
    EXPECT_EQ (browser->getLists().getFolderList().getSelectedRow(), FolderListModel::favouritesRow);
    browser->setBrowserVisible (false);

    browser->getLists().showFolder (0);
    makeBrowser();
    EXPECT_EQ (browser->getBankView().getView(), BankView::View::folder);

    open();
    search ("def");
    EXPECT_EQ (browser->getBankView().getView(), BankView::View::search);
    // Closing ends a search: the view returns to the folder, the text is emptied and the text
    // field itself is gone, so a later opening starts without a leftover query.
    browser->setBrowserVisible (false);
    EXPECT_EQ (browser->getBankView().getView(), BankView::View::folder);
    EXPECT_TRUE (browser->getSearch().getText().isEmpty());
    EXPECT_EQ (browser->getSearch().getField(), nullptr);
}

TEST_F (BrowserFrame, StaleFoldersHideWhatLiesUnderThemAndNoSiblingWithALongerName)
{
    browser->getIndex().noteStaleFolder (bankFile ("Pads"));
    // A file mark hides just that path, and with its case: Keys/one below is not stale. A folder
    // mark works on whole path parts, so "Pads 2" and "Padsx" are not under "Pads" although their
    // names begin with it.
    browser->getIndex().noteStaleFile (bankFile ("Keys/One.T618Preset"));

    EXPECT_TRUE (browser->getIndex().isStale (bankFile ("Pads/Warm.T618Preset")));
    EXPECT_TRUE (browser->getIndex().isStale (bankFile ("Pads/Deep/Warm.T618Preset")));
    EXPECT_FALSE (browser->getIndex().isStale (bankFile ("Pads 2/Warm.T618Preset")));
    EXPECT_FALSE (browser->getIndex().isStale (bankFile ("Padsx.T618Preset")));
    EXPECT_TRUE (browser->getIndex().isStale (bankFile ("Keys/One.T618Preset")));
    EXPECT_FALSE (browser->getIndex().isStale (bankFile ("Keys/one.T618Preset")));
    // Each of the two notes raised the generation by one. A pass carries the generation it began
    // with, and that number decides whether its result may clear the marks.
    EXPECT_EQ (browser->getIndex().getGeneration(), 2u);
}

//==============================================================================
// The index hand-over, one row per situation.

struct InstallCase
{
    // Also becomes the test's name once reduced to its lower-case letters, so two rows must still
    // differ in those.
    const char* name;
    bool visible;
    bool panelOpen;
    // False stands for a pass that began before the browser's latest change of its own.
    bool sameGeneration;
    bool changedFingerprint;
    // A failed pass hands over a null index and the fingerprint 0; changedFingerprint then plays
    // no part.
    bool failedPass;
    // Expected:
    bool indexInstalled;
    // Apart from indexInstalled because an outdated pass still brings its index but must leave the
    // marks, as it cannot have seen the change they stand for.
    bool staleCleared;
    // Expected only for an open browser without a panel: a hidden one has nobody to tell, and a
    // panel in use is not disturbed.
    bool rebuiltWithMessage;
};

class BrowserInstallIndex : public BrowserFixture, public ::testing::WithParamInterface<InstallCase>
{
};

TEST_P (BrowserInstallIndex, FollowsTheRules)
{
    const auto c = GetParam();
    const auto preset = writePreset (*target, "Warm");
    browser->rebuildLists();
    if (c.visible)
        open();
    // Opening starts a pass of its own. Its result has to arrive and its message be cleared first,
    // or it could be taken for the effect of the installIndex call below.
    browser->getIndex().waitUntilIdle (-1);
    t618test::pumpMessages (20);
    browser->getStrip().clearMessage();

    // Leaves a mark to clear and raises the generation, so one less than the current number is
    // that of a pass begun before the mark.
    browser->getIndex().noteStaleFile (bankFile ("Gone.T618Preset"));
    const auto passGeneration =
        c.sameGeneration ? browser->getIndex().getGeneration() : browser->getIndex().getGeneration() - 1;
    if (c.panelOpen)
        browser->getSaving().doSave (true);

    const auto before = browser->getIndex().get();
    const auto fresh = c.failedPass ? nullptr : makeIndex ({ preset });
    // Adding one is enough for a changed bank, since the fingerprint is compared for being equal
    // and has no order.
    const auto fp = c.failedPass ? 0
                                 : (c.changedFingerprint ? browser->getIndex().getFingerprint() + 1
                                                         : browser->getIndex().getFingerprint());
    browser->installIndex (fp, fresh, passGeneration);

    // The null check is needed for the failed passes: a hidden browser may have no index yet, and
    // null compared with null would look like an installed one.
    EXPECT_EQ (browser->getIndex().get() == fresh && fresh != nullptr, c.indexInstalled) << c.name;
    if (! c.indexInstalled)
    {
        EXPECT_EQ (browser->getIndex().get(), before) << c.name;
    }
    EXPECT_EQ (! browser->getIndex().hasStaleMarks(), c.staleCleared) << c.name;
    EXPECT_EQ (message() == bankChanged, c.rebuiltWithMessage) << c.name;
}

// The name generator keeps lower-case letters alone because test names may not hold blanks or
// commas: the first row becomes "currentpassopensamebank".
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

// A preset that a pass recovers from what a save cut short left is told in the help
// line while the browser is closed, and in its message strip while it is open.
TEST_F (BrowserFrame, APresetAPassRecoversIsToldInTheHelpLineOrTheStrip)
{
    // Makes a whole, readable preset and renames it to the hidden name of a temporary file, as if
    // a save had stopped just before its last step. The assertions in here leave the lambda, not
    // the test.
    const auto leaveCompleteTemporary = [this] (const juce::String& relativeFolder, const juce::String& name)
    {
        const auto preset = writePreset (*target, relativeFolder.isEmpty() ? name : relativeFolder + "/" + name);
        const auto temporary = preset.getSiblingFile ("." + name + "_temp0123456789abcdef" + ids::presetExtension);
        ASSERT_TRUE (preset.moveFileTo (temporary));
        struct timespec times[2];
        ::clock_gettime (CLOCK_REALTIME, &times[0]);
        // Set back by eleven minutes, 660 seconds, so the file does not look like one that a save
        // is writing right now.
        times[0].tv_sec -= 11 * 60;
        times[1] = times[0];
        ASSERT_EQ (::utimensat (AT_FDCWD, temporary.getFullPathName().toRawUTF8(), times, 0), 0);
    };

    // The browser has not been opened yet, so the sentence must turn up among the editor's
    // messages, with the folder in the preset's name.
    leaveCompleteTemporary ("Pads", "Warm");
    pollAndInstall();
    EXPECT_TRUE (
        editorMessages.contains ("Recovered the preset \"Pads/Warm\", which a save cut short had left hidden."))
        << editorMessages.joinIntoString ("\n");
    EXPECT_TRUE (bankFile ("Pads/Warm.T618Preset").existsAsFile());

    open();
    browser->getIndex().waitUntilIdle (-1);
    t618test::pumpMessages (30);
    // Left only after the opening pass has finished and been delivered; otherwise that pass could
    // recover it before the one being tested. An empty folder puts it in the root, so the message
    // gives the bare name.
    leaveCompleteTemporary ({}, "Cold");
    pollAndInstall();
    EXPECT_EQ (browser->getStrip().getMessage(),
               "Recovered the preset \"Cold\", which a save cut short had left hidden.");
    EXPECT_TRUE (bankFile ("Cold.T618Preset").existsAsFile());
}

TEST_F (BrowserFrame, AnIndexArrivingWithTheSearchViewReRunsItAndKeepsTheSelection)
{
    const auto a = writePreset (*target, "Warm pad");
    const auto b = writePreset (*target, "Warm lead");
    browser->rebuildLists();
    open();
    // The fingerprint is handed back unchanged, so the bank does not count as changed and what
    // happens to the rows comes from the new index.
    browser->installIndex (browser->getIndex().getFingerprint(), makeIndex ({ a, b }),
                           browser->getIndex().getGeneration());
    search ("warm");
    ASSERT_EQ (rowNames (*browser), juce::StringArray ({ "Warm pad", "Warm lead" }));
    browser->getLists().getPresetList().selectRow (1);

    // The selected preset, Warm lead, was row 1 and is the sole entry left. The selection follows
    // the preset to row 0 instead of staying at a row that no longer exists.
    browser->installIndex (browser->getIndex().getFingerprint(), makeIndex ({ b }),
                           browser->getIndex().getGeneration());
    EXPECT_EQ (rowNames (*browser), juce::StringArray ({ "Warm lead" }));
    EXPECT_EQ (browser->getLists().getPresetList().getSelectedRow(), 0);
}

//==============================================================================
TEST_F (BrowserFrame, MessagesExpireAtTheFirstTickAfterFourSecondsAcrossTheClockWrap)
{
    open();
    // The expiry is 4000 ms on, which wraps to 2999. A plain comparison of the two numbers would
    // find the message expired at once.
    clockMs = 0xffffffffu - 1000u; // the counter wraps 1001 ms from now
    browser->showMessage ("Hello.");
    ASSERT_EQ (browser->getStrip().getText(), "Hello.");
    EXPECT_LT (browser->getStrip().getMessageExpiry(), clockMs); // the expiry itself has wrapped

    // The clock now stands at 2999, exactly the expiry, and the message still shows; one
    // millisecond later, at 3000, the tick removes it.
    clockMs += 4000;
    browser->timerCallback();
    EXPECT_EQ (browser->getStrip().getText(), "Hello.");

    clockMs += 1;
    browser->timerCallback();
    // An expiry of 0 means that no message is shown. The strip may then fall back to another text,
    // so the check below asks just for a different one.
    EXPECT_EQ (browser->getStrip().getMessageExpiry(), 0u);
    EXPECT_NE (browser->getStrip().getText(), "Hello.");
}

TEST_F (BrowserFrame, EverySixthTickStartsAPassAndFavouritesChangedElsewhereShow)
{
    const auto warm = writePreset (*target, "Warm");
    browser->rebuildLists();
    browser->getLists().showFavourites();
    open();
    // The ticks are counted here: a tick of the real timer in between (a slow pass
    // on a loaded machine) would move the poll into the five below.
    browser->stopTimer();
    browser->getIndex().waitUntilIdle (-1);
    t618test::pumpMessages (20);
    ASSERT_TRUE (browser->getBankView().getPresets().isEmpty());
    // The count must start at a multiple of ticksPerPoll, or one of the five ticks below could
    // already be the polling one.
    ASSERT_EQ (browser->getTickCount() % PresetBrowser::ticksPerPoll, 0);

    juce::String error;
    // Changes the favourites without telling the browser, which therefore has to find out by
    // itself at its next poll.
    bank::toggleFavourite (warm, error); // as another instance would
    for (int i = 0; i < 5; ++i)
        browser->timerCallback();
    EXPECT_TRUE (browser->getBankView().getPresets().isEmpty());
    EXPECT_FALSE (browser->getIndex().isPassRunning());

    // Goes on to the tick before the poll; the single call after it is the one that polls. The row
    // is expected straight after that call, with no messages delivered in between.
    while (browser->getTickCount() % PresetBrowser::ticksPerPoll != PresetBrowser::ticksPerPoll - 1)
        browser->timerCallback();
    browser->timerCallback();
    EXPECT_EQ (rowNames (*browser), juce::StringArray ({ "Warm" }));
}

TEST_F (BrowserFrame, ABankChangedOnDiskIsReReadOnceWhenItsPassReturns)
{
    writePreset (*target, "Warm");
    open();
    // This pass settles how the bank looks to go with the lists just read; a later one is measured
    // against it. The Default row is there without being written by this test.
    pollAndInstall();
    browser->getStrip().clearMessage();
    ASSERT_EQ (rowNames (*browser), juce::StringArray ({ "Default", "Warm" }));

    writePreset (*target, "Cold"); // another instance
    pollAndInstall();
    EXPECT_EQ (rowNames (*browser), juce::StringArray ({ "Default", "Cold", "Warm" }));
    EXPECT_EQ (message(), bankChanged);

    // Reading the lists again takes the new state as the one to compare with, so a further pass
    // over the same bank stays silent.
    browser->getStrip().clearMessage();
    pollAndInstall();
    EXPECT_TRUE (message().isEmpty());
}

// The lists go with the bank as the first pass begun after their reading saw it: one
// begun before (its result still on the way) is no sign of a change, although the
// bank it saw differs.
TEST_F (BrowserFrame, APassBegunBeforeTheListsWereReadIsNoChangeOnDisk)
{
    writePreset (*target, "Warm");
    open();
    pollAndInstall();
    browser->getStrip().clearMessage();

    // This pass sees the bank without Cold. Its result waits in the message queue while the lists
    // are read with Cold in them, and is delivered by the pump below.
    browser->getIndex().startPass();
    browser->getIndex().waitUntilIdle (-1); // its result is posted, not yet delivered
    writePreset (*target, "Cold");
    browser->rebuildLists(); // as the browser's own save does
    t618test::pumpMessages (30);
    EXPECT_TRUE (message().isEmpty());
    EXPECT_EQ (rowNames (*browser), juce::StringArray ({ "Default", "Cold", "Warm" }));

    // The first pass begun after the reading: it sees Cold and settles the state to compare with.
    // Without that step the change made next could not be told from the browser's own.
    pollAndInstall();
    EXPECT_TRUE (message().isEmpty());

    writePreset (*target, "Mild"); // another instance
    pollAndInstall();
    EXPECT_EQ (message(), bankChanged);
    EXPECT_EQ (rowNames (*browser), juce::StringArray ({ "Default", "Cold", "Mild", "Warm" }));
}

TEST_F (BrowserFrame, TheWholeBankRemovedGivesAnEmptyRootAndKeepsEveryStar)
{
    const auto warm = writePreset (*target, "Pads/Warm");
    juce::String error;
    bank::toggleFavourite (warm, error);
    open();
    pollAndInstall();
    browser->getStrip().clearMessage();

    // Removes the root folder as well. The pass must cope with its absence, and the folder is
    // expected to be back afterwards.
    root().deleteRecursively();
    pollAndInstall();
    EXPECT_TRUE (root().isDirectory());
    EXPECT_EQ (folderPaths (*browser), juce::StringArray ({ "" }));
    EXPECT_EQ (message(), bankChanged);
    // The star outlives its file here: a bank that vanishes as a whole does not empty the
    // favourites.
    EXPECT_EQ (bank::getFavourites(), juce::StringArray ({ "Pads/Warm.T618Preset" }));
}

TEST_F (BrowserFrame, APassResultForABrowserThatIsGoneIsDropped)
{
    for (int i = 0; i < 50; ++i)
        writePreset (*target, "Many/p" + juce::String (i));
    browser->getIndex().startPass();
    browser->getIndex().waitUntilIdle (-1); // the result is posted, not yet delivered
    // Destroyed in the gap between posting and delivery, when the pass thread is done but a
    // message meant for this browser is still queued.
    browser.reset();
    t618test::pumpMessages (50); // delivering it must not touch the destroyed browser

    makeBrowser();
    open();
    browser->getIndex().waitUntilIdle (-1);
    t618test::pumpMessages (50);
    ASSERT_NE (browser->getIndex().get(), nullptr);
    // The 50 presets written above and the Default one, which shows that a browser made afterwards
    // indexes the bank as usual.
    EXPECT_EQ (browser->getIndex().get()->entries.size(), 51u);
}

TEST_F (BrowserFrame, ClosingWhileAPassRunsInstallsItsResultSilently)
{
    // Enough presets that the pass started by opening is likely still at work when the browser
    // closes.
    for (int i = 0; i < 200; ++i)
        writePreset (*target, "Many/p" + juce::String (i));
    open();
    browser->setBrowserVisible (false);
    browser->getIndex().waitUntilIdle (-1);
    t618test::pumpMessages (50);
    // The result is kept although the browser is hidden, so the next opening has an index; neither
    // the strip nor the editor's help line mentions it.
    EXPECT_NE (browser->getIndex().get(), nullptr);
    EXPECT_TRUE (message().isEmpty());
    EXPECT_TRUE (editorMessages.isEmpty());
}

// Returning true tells the framework that the key was used and keeps it from the parent
// components. Closed, or open without a panel, the browser must let keys pass; doSave (true) is
// what opens the panel here.
TEST_F (BrowserFrame, KeyStateChangesAreTakenOnlyWhileOpenWithAPanel)
{
    EXPECT_FALSE (browser->keyStateChanged (true));
    open();
    EXPECT_FALSE (browser->keyStateChanged (true));
    browser->getSaving().doSave (true);
    EXPECT_TRUE (browser->keyStateChanged (true));
}

// Left alone over a bank nobody touches, the open browser's passes hand back the
// index it has: nothing new is installed, searched or painted.
TEST_F (BrowserFrame, AnUntouchedBankLeavesTheInstalledIndexAsItIs)
{
    writePreset (*target, "Pads/Warm", "round");
    writePreset (*target, "Keys/Piano");
    open();
    pollAndInstall();
    // Held as a shared pointer and compared by address below: an equal index built anew would fail
    // the test, since installing one means searching and painting again.
    const auto installed = browser->getIndex().get();
    ASSERT_NE (installed, nullptr);
    ASSERT_EQ (installed->entries.size(), 3u);

    for (int pass = 0; pass < 3; ++pass)
    {
        pollAndInstall();
        EXPECT_EQ (browser->getIndex().get(), installed) << "pass " << pass;
    }
    EXPECT_TRUE (message().isEmpty());
}

// Showing a folder looks at it once, for its presets and for whether it could be
// read alike: a folder changed just now, which is listed afresh on every look, is
// listed once.
TEST_F (BrowserFrame, ShowingAFolderListsItOnce)
{
    writePreset (*target, "Fresh/Warm");
    open();
    browser->rebuildLists();
    // Written after the rebuild, so the folder is already in the list but has changed since it was
    // last read, and showing it cannot do without a new listing.
    writePreset (*target, "Fresh/Cold");
    const auto& listings = browser->getBankView().getListings();
    const auto reads = listings.listingsRead();

    browser->getLists().showFolder (browser->getBankView().indexOfFolder (bankFile ("Fresh")));
    // Exactly one more: asking separately for the presets and for whether the folder can be read
    // would give two.
    EXPECT_EQ (listings.listingsRead(), reads + 1);
    EXPECT_EQ (rowNames (*browser), juce::StringArray ({ "Cold", "Warm" }));
}

// A folder the user may not read opens as an empty list that says why, in the list
// and in the strip; once it may be read again its presets show.
TEST_F (BrowserFrame, AFolderThatCannotBeReadSaysSo)
{
    writePreset (*target, "Locked/Secret");
    writePreset (*target, "Open/Plain");
    const auto locked = bankFile ("Locked");
    const juce::String sentence =
        "The folder \"Locked\" cannot be read (permissions?), so its presets cannot be listed.";
    open();

    // Mode 0 takes away the owner's rights too. It does not stop a process running as root, hence
    // the helper around the checks.
    ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0), 0);
    t618test::runWithPermissionsEnforced (
        [&]
        {
            browser->rebuildLists();
            showFolder ("Locked");
            EXPECT_TRUE (rowNames (*browser).isEmpty());
            EXPECT_EQ (browser->getLists().getPresetList().getEmptyText(), sentence);
            // A message would cover the strip's standing text, so it is cleared to let the
            // sentence about the folder show.
            browser->getStrip().clearMessage();
            EXPECT_EQ (browser->getStrip().getText(), sentence);

            // The sentence belongs to the folder shown, so it has to disappear from the list and
            // the strip when a readable one takes its place.
            showFolder ("Open");
            EXPECT_EQ (rowNames (*browser), juce::StringArray ({ "Plain" }));
            EXPECT_EQ (browser->getLists().getPresetList().getEmptyText(), "");
            EXPECT_NE (browser->getStrip().getText(), sentence);
        });

    ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0755), 0);
    t618test::runWithPermissionsEnforced (
        [&]
        {
            // The lists are read again after the rights are back; the preset must show and the
            // earlier failure must leave no trace in the empty text.
            browser->rebuildLists();
            showFolder ("Locked");
            EXPECT_EQ (rowNames (*browser), juce::StringArray ({ "Secret" }));
            EXPECT_EQ (browser->getLists().getPresetList().getEmptyText(), "");
        });
}
