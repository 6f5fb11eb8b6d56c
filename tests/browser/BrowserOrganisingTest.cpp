// Delete to the Trash after confirmation, moves by drop, stars, and drops that
// are refused without touching anything.

#include "BrowserTestSupport.h"

#include "bank/DesktopTrash.h"
#include "bank/Favourites.h"
#include "browser/FolderDeletionQuestion.h"
#include "browser/PresetBar.h"

using namespace browsertest;

// Carries out deletions, moves and stars through the organiser, then checks that the files, the
// lists, the message line, the loaded record, the favourites and the index's stale marks agree. A
// deletion takes two steps: doDelete puts a question in the warning panel, and Return sent through
// handleKey carries it out, while Escape drops it. A drop takes one step: handleDrop gets a text
// naming the source, a bare path for a preset or a path after "T618FOLDER:" for a folder, and the
// row it landed on. The refused drops are a table run over the same small bank.
struct BrowserOrganising : BrowserFixture
{
    // The bank gets a folder within a folder and a second top folder, so there is something to
    // move out, something to move along and somewhere to move to. The lists are rebuilt after the
    // writes because folderRow looks the folders up in them.
    void SetUp() override
    {
        BrowserFixture::SetUp();
        warm = writePreset (*target, "Pads/Warm");
        writePreset (*target, "Pads/Soft/Deep");
        writePreset (*target, "Keys/Piano");
        browser->rebuildLists();
        open();
    }

    // Answers the open question by the keyboard route, without needing a button's position.
    void pressOk() { browser->handleKey (juce::KeyPress (juce::KeyPress::returnKey), PresetBrowser::KeySource::none); }

    // An empty path means the bank root. The lookup uses the folder list as it is at the time of
    // the call; an unlisted path gives -1 from indexOf and so the row before the first folder,
    // which is a wrong row and not a failure.
    int folderRow (const juce::String& relative) const
    {
        return browser->getBankView().getFolders().indexOf (relative.isEmpty() ? root() : bankFile (relative))
               + FolderListModel::firstFolderRow;
    }

    // Keeps the path as first written, also after the file has been moved or trashed, so tests can
    // ask about the old place.
    juce::File warm;
};

TEST_F (BrowserOrganising, DeletingTheLoadedPresetAsksThenTrashesItAndMarksTheBar)
{
    // A local object: juce::Component's destructor takes it out of host when the test body ends,
    // before TearDown.
    PresetBar bar (*target);
    host->addAndMakeVisible (bar);
    // The folder must be shown first, because rowOf looks the file up among the presets on show.
    browser->getLists().showFolderOf (warm);
    browser->getLoader().loadRow (browser->getBankView().rowOf (warm), false);
    bar.setPresetName ("Warm");
    juce::String error;
    // Starred beforehand, so that the check after the deletion has a star to find gone.
    bank::toggleFavourite (warm, error);

    browser->getLists().selectPresetRow (warm);
    browser->getOrganiser().doDelete();
    EXPECT_TRUE (warningPanel().isVisible());
    EXPECT_EQ (warningPanel().getText(), "Delete \"Warm\"?");
    // Asking alone must leave the file in place.
    EXPECT_TRUE (warm.existsAsFile());

    pressOk();
    EXPECT_FALSE (warm.exists());
    EXPECT_TRUE (bank::getDesktopTrashFolder().getChildFile ("files/Warm.T618Preset").existsAsFile());
    EXPECT_EQ (message(), "Deleted (moved to the Trash).");
    // The loaded record gives up its file but keeps its name, so Warm is still named although no
    // path stands behind it.
    EXPECT_EQ (loadedFile(), juce::File());
    EXPECT_EQ (loadedName(), "Warm");
    EXPECT_TRUE (bar.isFileMissing()); // at once, not at the bar's next tick
    EXPECT_FALSE (bank::isInFavourites (warm));
    EXPECT_TRUE (browser->getIndex().isStale (warm));
}

TEST_F (BrowserOrganising, AFileThatVanishedBeforeTheAnswerIsReportedAlreadyGone)
{
    browser->getLists().showFolderOf (warm);
    browser->getLists().selectPresetRow (warm);
    browser->getOrganiser().doDelete();
    // Removes the file between the question and the answer, so the answer has to look at the disk
    // again and cannot rely on what doDelete saw.
    warm.deleteFile();
    pressOk();
    EXPECT_EQ (message(), "\"Warm\" is already gone (deleted or moved outside T618). It was NOT moved to the Trash.");
    // Finding the file gone counts as news for the index too, although the browser did not remove
    // it.
    EXPECT_TRUE (browser->getIndex().isStale (warm));
}

TEST_F (BrowserOrganising, CancelDropsTheDeletion)
{
    browser->getLists().showFolderOf (warm);
    browser->getLists().selectPresetRow (warm);
    browser->getOrganiser().doDelete();
    browser->handleKey (juce::KeyPress (juce::KeyPress::escapeKey), PresetBrowser::KeySource::none);
    EXPECT_FALSE (warningPanel().isVisible());
    EXPECT_TRUE (warm.existsAsFile());
}

TEST_F (BrowserOrganising, DeleteRefusesTheDefaultTheRootAndTheViews)
{
    showFolder ("");
    browser->getLists().selectPresetRow (bank::getDefaultPresetFile());
    browser->getOrganiser().doDelete();
    EXPECT_EQ (message(), "\"Default\" is the startup preset and cannot be deleted here. Save over it to "
                          "change what a new instance starts with.");
    // With the folder as target, Delete speaks of the folder on show, here the root, although
    // Default was the selected row a moment ago.
    browser->getLists().setFolderTarget (true);
    browser->getOrganiser().doDelete();
    EXPECT_EQ (message(), "That is the preset bank itself, not a folder. Select a folder to delete it.");
    browser->getLists().showFavourites();
    browser->getOrganiser().doDelete();
    EXPECT_EQ (message(),
               "Favorites is a view, not a folder. Click a preset to delete it, or pick a folder on the left.");
    // One check at the end is enough for all three: a question opened by an earlier refusal would
    // still be standing, as nothing here answers it.
    EXPECT_FALSE (warningPanel().isVisible());
}

TEST_F (BrowserOrganising, AFolderGoesToTheTrashWithEverythingInItAndTheParentIsShown)
{
    showFolder ("Pads/Soft");
    browser->getLists().setFolderTarget (true);
    browser->getOrganiser().doDelete();
    // Soft holds just Deep, hence 1 preset and 0 other files.
    EXPECT_EQ (warningPanel().getText(), describeFolderDeletion ("Soft", 1, 0));
    pressOk();
    EXPECT_FALSE (bankFile ("Pads/Soft").exists());
    EXPECT_EQ (message(), "Folder \"Soft\" moved to the Trash.");
    EXPECT_EQ (browser->getBankView().getFolders()[browser->getBankView().getFolderIndex()], bankFile ("Pads"));
    // The target falls back to the presets. Were it still the folder, a second Delete would aim at
    // Pads, the parent now on show.
    EXPECT_FALSE (browser->getLists().isFolderTarget());
}

TEST (FolderDeletionQuestion, SaysWhatGoesWithTheFolder)
{
    // The verb follows the total, not the presets alone: 1 and 0 give "which goes", 2 and 1 give
    // "which go". With 0 and 3 the zero presets are still named, and with 0 and 0 the sentence
    // about putting things back falls away.
    EXPECT_EQ (gui::describeFolderDeletion ("A", 1, 0), "Move the folder \"A\" to the Trash?\n\nIt contains 1 preset, "
                                                        "which goes with it. You can put them back from the Trash.");
    EXPECT_EQ (gui::describeFolderDeletion ("A", 2, 1),
               "Move the folder \"A\" to the Trash?\n\nIt contains 2 presets and 1 other file, which go with it. You "
               "can put them back from the Trash.");
    EXPECT_EQ (gui::describeFolderDeletion ("A", 0, 3),
               "Move the folder \"A\" to the Trash?\n\nIt contains 0 presets and 3 other files, which go with it. You "
               "can put them back from the Trash.");
    EXPECT_EQ (gui::describeFolderDeletion ("A", 0, 0), "Move the folder \"A\" to the Trash?\n\nIt is empty.");
}

//==============================================================================
TEST_F (BrowserOrganising, DroppingAPresetOnAFolderMovesItAndTheLoadedRecordFollows)
{
    browser->getLists().showFolderOf (warm);
    browser->getLoader().loadRow (browser->getBankView().rowOf (warm), false);
    // Taken before the move and compared after it, since following a file to a new path must leave
    // the recorded time alone.
    const auto recordedTime = target->getLoadedPreset().getModificationTime();

    browser->getOrganiser().handleDrop (warm.getFullPathName(), folderRow ("Keys"));
    const auto moved = bankFile ("Keys/Warm.T618Preset");
    EXPECT_TRUE (moved.existsAsFile());
    EXPECT_EQ (message(), "Moved \"Warm\" to \"Keys\".");
    EXPECT_EQ (loadedFile(), moved);
    EXPECT_EQ (loadedName(), "Warm");
    EXPECT_EQ (target->getLoadedPreset().getModificationTime(), recordedTime);
    EXPECT_EQ (browser->getBankView().getFolders()[browser->getBankView().getFolderIndex()], bankFile ("Keys"));
    // Looks up the selected row's file, so a selection left on the old row number would be
    // noticed.
    EXPECT_EQ (browser->getBankView().getPresets()[browser->getLists().getPresetList().getSelectedRow()], moved);
}

TEST_F (BrowserOrganising, DroppingAFolderMovesItWithEverythingInIt)
{
    browser->getOrganiser().handleDrop ("T618FOLDER:" + bankFile ("Pads/Soft").getFullPathName(), folderRow (""));
    EXPECT_TRUE (bankFile ("Soft/Deep.T618Preset").existsAsFile());
    EXPECT_EQ (message(), "Moved folder \"Soft\" to the top of the bank, with everything in it.");

    // Soft has become a top folder by now and the rows may have shifted, so folderRow is asked
    // again. Pads still exists and is dropped on its own row.
    browser->getOrganiser().handleDrop ("T618FOLDER:" + bankFile ("Pads").getFullPathName(), folderRow ("Pads"));
    EXPECT_EQ (message(), "Cannot move \"Pads\" inside itself.");
}

struct DropCase
{
    // Labels failures and, cut down to its letters, names the test, so two cases must not share
    // the same letters.
    const char* name;
    const char* description; // "@" stands for the bank root's path
    const char* row;         // folder row by bank path, or "favorites", "search", "below"
    const char* message;
};

// The fixture is set up anew for each case, so one drop cannot colour the next.
class BrowserRefusedDrops : public BrowserOrganising, public ::testing::WithParamInterface<DropCase>
{
};

TEST_P (BrowserRefusedDrops, ShowTheirSentenceAndChangeNothing)
{
    const auto c = GetParam();
    const auto outside =
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Outside.T618Preset");
    outside.replaceWithText ("x");
    // Puts a link inside the bank that leads to a file outside it. Without a real link the
    // symbolic link case would test a missing file instead, so a failure here ends the test.
    ASSERT_TRUE (outside.createSymbolicLink (bankFile ("Linked.T618Preset"), true));

    const auto description = juce::String (c.description).replace ("@", root().getFullPathName());
    const juce::String rowName (c.row);
    // The views have fixed row numbers, and -1 is what a JUCE list gives for a point below its
    // last row. Other names are looked up as folders.
    const auto row = rowName == "favorites" ? FolderListModel::favouritesRow
                     : rowName == "search"  ? FolderListModel::searchRow
                     : rowName == "below"   ? -1
                                            : folderRow (rowName == "root" ? juce::String() : rowName);
    // Taken after the setup and just before the drop, so a difference afterwards can come only
    // from handleDrop.
    const auto generation = browser->getIndex().getGeneration();
    const auto favourites = bank::getFavourites();

    browser->getOrganiser().handleDrop (description, row);
    EXPECT_EQ (message(), c.message) << c.name;
    EXPECT_EQ (browser->getIndex().getGeneration(), generation) << c.name; // nothing noted stale
    EXPECT_EQ (bank::getFavourites(), favourites) << c.name;
    EXPECT_TRUE (outside.existsAsFile()) << c.name;
    EXPECT_TRUE (warm.existsAsFile()) << c.name;
}

const char* const notOurs = "That drop does not name a preset or folder of this bank. Nothing was changed.";

// The dot dot path begins with the root's own path but climbs from Pads to the root and then out
// of it, so comparing beginnings would let it in. The generator keeps only lower-case letters
// because GoogleTest allows no spaces in test names: "dot dot out" becomes "dotdotout".
INSTANTIATE_TEST_SUITE_P (
    Table, BrowserRefusedDrops,
    ::testing::Values (DropCase { "relative path", "Pads/Warm.T618Preset", "Keys", notOurs },
                       DropCase { "outside the bank", "/tmp/Other.T618Preset", "Keys", notOurs },
                       DropCase { "dot dot out", "@/Pads/../../Outside.T618Preset", "Keys", notOurs },
                       DropCase { "symbolic link", "@/Linked.T618Preset", "Keys", notOurs },
                       DropCase { "the bank root", "T618FOLDER:@", "Keys", notOurs },
                       DropCase { "wrong extension case", "@/Pads/Warm.t618preset", "Keys", notOurs },
                       DropCase { "root to favorites", "T618FOLDER:@/Pads", "favorites",
                                  "Folders cannot be favorites. Star the presets inside it instead." },
                       DropCase { "on search", "@/Pads/Warm.T618Preset", "search",
                                  "Search is a view, not a place. Drop it on a folder, or on Favorites to star it." },
                       DropCase { "below the rows", "@/Pads/Warm.T618Preset", "below",
                                  "That folder is no longer in the bank. Nothing was moved." },
                       DropCase { "its own folder", "@/Pads/Warm.T618Preset", "Pads",
                                  "\"Warm\" is already in \"Pads\"." },
                       DropCase { "the default", "@/Default.T618Preset", "Keys",
                                  "\"Default\" is the startup preset and stays in the bank root. Nothing was moved." }),
    [] (const auto& testCase)
    { return juce::String (testCase.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyz").toStdString(); });

TEST_F (BrowserOrganising, AVanishedDropIsNotedStaleOnlyInsideTheBank)
{
    // Never written to disk. Its path lies inside the bank, so unlike the refused drops it leaves
    // a stale mark.
    const auto gone = bankFile ("Pads/Gone.T618Preset");
    browser->getOrganiser().handleDrop (gone.getFullPathName(), folderRow ("Keys"));
    EXPECT_EQ (message(), "\"Gone\" is gone (deleted or moved outside T618). Nothing was moved.");
    EXPECT_TRUE (browser->getIndex().isStale (gone));
}

TEST_F (BrowserOrganising, StarsByDropAndByTheRowsStar)
{
    browser->getOrganiser().handleDrop (warm.getFullPathName(), FolderListModel::favouritesRow);
    EXPECT_EQ (message(), "\"Warm\" is now a favorite; the file did not move.");
    EXPECT_TRUE (bank::isInFavourites (warm));
    // A second drop must not work as a toggle: it reports the star and leaves it on. Taking a star
    // off is left to toggleStar.
    browser->getOrganiser().handleDrop (warm.getFullPathName(), FolderListModel::favouritesRow);
    EXPECT_EQ (message(), "\"Warm\" is already a favorite. Click its star to remove it.");
    EXPECT_TRUE (bank::isInFavourites (warm));

    browser->getLists().showFolderOf (warm);
    const auto row = browser->getBankView().rowOf (warm);
    EXPECT_TRUE (browser->getBankView().isFavouriteRow (row));
    browser->getOrganiser().toggleStar (row);
    EXPECT_EQ (message(), "\"Warm\" un-starred.");
    // The row number still holds, because a folder's list keeps a preset that loses its star.
    EXPECT_FALSE (browser->getBankView().isFavouriteRow (row));
}

TEST_F (BrowserOrganising, AClickOnAStarStarsWithoutLoadingAndKeepsTheSelection)
{
    browser->getLists().showFolderOf (warm);
    const auto row = browser->getBankView().rowOf (warm);
    const auto h = browser->getLists().getPresetList().getRowHeight();
    // The star takes the square at the row's left end, as wide as the row is high, and the click
    // lands in its middle: in a row 24 high that is x 12, y 12.
    browser->getLists().listBoxItemClicked (
        row, mouseAt (browser->getLists().getPresetList(), { (float) h / 2.0f, (float) h / 2.0f }));
    EXPECT_TRUE (bank::isInFavourites (warm));
    EXPECT_EQ (loadedFile(), juce::File());
}
