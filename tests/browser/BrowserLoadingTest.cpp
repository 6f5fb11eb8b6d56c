// Loading a row into the instance, and stepping through the view or the bank
// with wrap-around and the remembered neighbours of a preset that is gone.

#include "BrowserTestSupport.h"

#include "bank/BankListings.h"
#include "bank/Favourites.h"
#include "browser/BankWalk.h"

using namespace browsertest;

// Fixture with a bank of four presets in a known order, on which the expected steps below rest.
// Each load reports its name to loadedEvents, so a test can count loads and also see a reload of
// the same preset, which the loaded file alone would not show.
struct BrowserLoading : BrowserFixture
{
    void SetUp() override
    {
        BrowserFixture::SetUp();
        // The bank walk: Default, P, Sub/Q, Sub/R.
        writePreset (*target, "P");
        writePreset (*target, "Sub/Q", "Q's description");
        writePreset (*target, "Sub/R");
        // The presets were written behind the browser's back; the lists must be read again before
        // a row can be found for them.
        browser->rebuildLists();
        browser->onPresetLoaded = [this] (const juce::String& name) { loadedEvents.add (name); };
    }

    // Loads a preset by its path in the bank, without extension. The folder has to be shown first,
    // because rowOf looks the file up in the current view. The ASSERT leaves just this helper on
    // failure; the calling test runs on.
    void load (const juce::String& relative)
    {
        const auto file = bankFile (relative + ids::presetExtension);
        browser->getLists().showFolderOf (file);
        browser->getLoader().loadRow (browser->getBankView().rowOf (file), false);
        ASSERT_EQ (loadedFile(), file) << relative;
    }

    // Turns the loaded file back into the form that load() takes: Sub/Q.T618Preset gives "Sub/Q".
    juce::String loadedRelative() const
    {
        return loadedFile().getRelativePathFrom (root()).upToLastOccurrenceOf (".", false, false);
    }

    juce::StringArray loadedEvents;
};

// The file time is set in seconds and read back in milliseconds, hence the three extra zeros. The
// fake textFits accepts three characters, so "Q's description" is cut to its first word, "Q's".
TEST_F (BrowserLoading, ALoadRecordsTheFileItsStampFromBeforeTheReadAndItsName)
{
    const auto q = bankFile ("Sub/Q.T618Preset");
    setFileTime (q, 1700000000);
    browser->getLists().showFolderOf (q);
    browser->textFits = [] (const juce::String& t) { return t.length() <= 3; };
    browser->getLoader().loadRow (browser->getBankView().rowOf (q), false);

    EXPECT_EQ (loadedFile(), q);
    EXPECT_EQ (loadedName(), "Q");
    EXPECT_EQ (browser->getLoadedName(), "Q");
    EXPECT_EQ (target->getLoadedPreset().getModificationTime(), 1700000000000);
    EXPECT_EQ (target->getLoadedPreset().getStamp().size, q.getSize());
    EXPECT_EQ (loadedEvents, juce::StringArray ({ "Q" }));
    EXPECT_EQ (editorMessages, juce::StringArray ({ "Q's" })); // the description, shortened to fit
    EXPECT_EQ (browser->getLists().getPresetList().getSelectedRow(), browser->getBankView().rowOf (q));
}

// The gain is 5 when Sub/Q is written and 0 when it is loaded. The two must differ, or applying
// the current state instead of the file's record would pass unnoticed.
TEST_F (BrowserLoading, ALoadKeepsThePreviousStateThenAppliesTheFilesRecordUnderItsName)
{
    target->values[ids::eq2GainSldr] = 5.0f;
    const auto q = writePreset (*target, "Sub/Q");
    const auto written = readPreset (q);
    target->values[ids::eq2GainSldr] = 0.0f;
    browser->rebuildLists();
    browser->getLists().showFolderOf (q);
    browser->getLoader().loadRow (browser->getBankView().rowOf (q), false);

    EXPECT_EQ (target->stashes, 1);
    EXPECT_TRUE (target->getLoadedPreset().getStash().valid);
    ASSERT_EQ (target->applied.size(), 1u);
    EXPECT_EQ (target->applied[0].name, "Q");
    EXPECT_EQ (target->applied[0].record.values, written.values);
}

// Both files are spoiled after the folder is shown and the lists are not rebuilt here, so rowOf
// still finds their rows. One file exists but can't be parsed, the other is gone, and each has its
// own message. Neither may report a load.
TEST_F (BrowserLoading, AnUnreadableOrVanishedRowLoadsNothingAndSaysWhy)
{
    open();
    showFolder ("Sub");
    const auto q = bankFile ("Sub/Q.T618Preset"), r = bankFile ("Sub/R.T618Preset");
    q.replaceWithText ("not a preset");
    r.deleteFile();

    browser->getLoader().loadRow (browser->getBankView().rowOf (q), true);
    EXPECT_EQ (message(), "Could not read that file.");
    browser->getLoader().loadRow (browser->getBankView().rowOf (r), true);
    EXPECT_EQ (message(), "Moved or vanished; nothing loaded.");
    EXPECT_TRUE (browser->isVisible());
    EXPECT_TRUE (loadedEvents.isEmpty());
}

TEST_F (BrowserLoading, ADoubleClickLoadsAndClosesAndALoadClosesTheSavePanel)
{
    open();
    browser->getSaving().doSave (true);
    ASSERT_TRUE (savePanel().isVisible());
    showFolder ("Sub");
    browser->getLoader().loadRow (0, false);
    EXPECT_FALSE (savePanel().isVisible());

    // The row comes from the first argument, not from the mouse position: row 1 of Sub is R, after
    // Q.
    browser->getLists().listBoxItemDoubleClicked (1, mouseAt (browser->getLists().getPresetList(), { 100.0f, 5.0f }));
    EXPECT_EQ (loadedRelative(), "Sub/R");
    EXPECT_FALSE (browser->isVisible());
}

//==============================================================================
struct StepCase
{
    const char* loaded;
    int delta;
    const char* expected;
};

class BrowserStepping : public BrowserLoading, public ::testing::WithParamInterface<StepCase>
{
};

// Steps follow the whole bank, not just the folder in view: P plus one crosses into Sub, and
// Default minus one wraps to Sub/R. A delta of 0 counts as a step back, so Sub/Q with 0 gives P.
TEST_P (BrowserStepping, WalksTheBankFolderByFolderAndWraps)
{
    const auto c = GetParam();
    open();
    load (c.loaded);
    browser->stepPreset (c.delta);
    EXPECT_EQ (loadedRelative(), c.expected);
}

INSTANTIATE_TEST_SUITE_P (Table, BrowserStepping,
                          ::testing::Values (StepCase { "Default", 1, "P" }, StepCase { "P", 1, "Sub/Q" },
                                             StepCase { "Sub/R", 1, "Default" }, StepCase { "Default", -1, "Sub/R" },
                                             StepCase { "Sub/Q", -1, "P" }, StepCase { "Sub/Q", 0, "P" }),
                          [] (const auto& testCase)
                          {
                              // Keeps the letters found in "DefaultPQR", which also drops the
                              // slash that a test name can't hold. The u of Sub survives, so Sub/Q
                              // with delta 0 is named "uQZero".
                              return juce::String (testCase.param.loaded).retainCharacters ("DefaultPQR").toStdString()
                                     + (testCase.param.delta > 0    ? "Next"
                                        : testCase.param.delta == 0 ? "Zero"
                                                                    : "Previous");
                          });

struct VanishedCase
{
    const char* alsoGone; // a neighbour deleted too, or empty
    int delta;
    const char* expected;
};

class BrowserSteppingFromAVanishedPreset : public BrowserLoading, public ::testing::WithParamInterface<VanishedCase>
{
};

// The loaded file is deleted, so its place in the walk can no longer be looked up and the step
// relies on the neighbours noted at load time. When the wanted neighbour is gone too, Default is
// expected: in the walk it both follows Sub/R and precedes P.
TEST_P (BrowserSteppingFromAVanishedPreset, GoesByTheRememberedNeighbours)
{
    const auto c = GetParam();
    open();
    load ("Sub/Q"); // remembers P before it and Sub/R after it
    bankFile ("Sub/Q.T618Preset").deleteFile();
    if (juce::String (c.alsoGone).isNotEmpty())
        bankFile (juce::String (c.alsoGone) + ids::presetExtension).deleteFile();
    browser->rebuildLists();

    browser->stepPreset (c.delta);
    EXPECT_EQ (loadedRelative(), c.expected);
}

INSTANTIATE_TEST_SUITE_P (Table, BrowserSteppingFromAVanishedPreset,
                          ::testing::Values (VanishedCase { "", 1, "Sub/R" }, VanishedCase { "", -1, "P" },
                                             VanishedCase { "Sub/R", 1, "Default" },
                                             VanishedCase { "P", -1, "Default" }),
                          [] (const auto& testCase)
                          {
                              // The first part is empty when no neighbour is deleted; the delta
                              // then keeps the names apart, as "Next" and "Previous".
                              return juce::String (testCase.param.alsoGone).retainCharacters ("PR").toStdString()
                                     + (testCase.param.delta > 0 ? "Next" : "Previous");
                          });

// The view is moved to the root after the load, so a step that went by the view would start in the
// wrong folder. The step must start from Sub/Q and leave Sub shown.
TEST_F (BrowserLoading, AClosedBrowserFirstShowsTheLoadedPresetsFolderThenSteps)
{
    load ("Sub/Q");
    showFolder ("");
    ASSERT_FALSE (browser->isVisible());
    browser->stepPreset (1);
    EXPECT_EQ (loadedRelative(), "Sub/R");
    EXPECT_EQ (browser->getBankView().getFolders()[browser->getBankView().getFolderIndex()], bankFile ("Sub"));
}

// With one row, a step in either direction wraps onto the same preset. The events are cleared
// after the first load, so the two left are the two steps, proving that each one really loads
// again.
TEST_F (BrowserLoading, InFavoritesASingleLoadedStarReloadsItselfBothWays)
{
    juce::String error;
    bank::toggleFavourite (bankFile ("P.T618Preset"), error);
    open();
    browser->getLists().showFavourites();
    browser->getLoader().loadRow (0, false);
    loadedEvents.clear();
    browser->stepPreset (1);
    browser->stepPreset (-1);
    EXPECT_EQ (loadedEvents, juce::StringArray ({ "P", "P" }));
}

// Works through the ways a step can find nothing to go to, each with its own message. The order
// matters: the search must be cleared before the bank cases, and the bank shrinks from Default
// alone to nothing before one preset is written again.
TEST_F (BrowserLoading, EmptyViewsAndTinyBanksSaySo)
{
    open();
    browser->getLists().showFavourites();
    browser->stepPreset (1);
    EXPECT_EQ (message(), "Favorites is empty. Pick a folder.");
    search ("zzzz");
    browser->stepPreset (1);
    EXPECT_EQ (message(), "Search is empty. Pick a folder.");
    browser->getSearch().clear();

    for (auto* p : { "P", "Sub/Q", "Sub/R" })
        bankFile (juce::String (p) + ids::presetExtension).deleteFile();
    browser->rebuildLists();
    browser->stepPreset (1);
    EXPECT_EQ (message(), "Only the Default is in the bank.");

    bank::getDefaultPresetFile().deleteFile();
    // A hidden browser sends its messages to the editor, so from here on the last editor message
    // is checked instead of message().
    browser->setBrowserVisible (false);
    browser->stepPreset (-1);
    EXPECT_EQ (editorMessages.getReference (editorMessages.size() - 1), "The bank has no presets.");

    writePreset (*target, "Only");
    browser->stepPreset (1);
    EXPECT_EQ (editorMessages.getReference (editorMessages.size() - 1), "No other preset in the bank.");
}

// After the load, the file is deleted, its path is cleared and the loaded name is changed, so
// nothing ties the loaded preset to a row. A position remembered for "q" must not carry over to
// "sub": the step has to start at row 0.
TEST_F (BrowserLoading, AChangedSearchTextForgetsTheRememberedPosition)
{
    open();
    pollAndInstall();
    search ("q");
    browser->getLoader().loadRow (0, false);
    bankFile ("Sub/Q.T618Preset").deleteFile();
    target->getLoadedPreset().moveTo (juce::File(), target->getLoadedPreset().getName());
    browser->setLoadedName ("gone");

    search ("sub");
    const auto rows = rowNames (*browser);
    browser->stepPreset (1);
    EXPECT_EQ (loadedName(), rows[0]);
}

// The view is left at the root on purpose, so that open() has to find Sub by itself. Opening also
// fills the walk memory: Sub/R is last, so its next neighbour wraps to Default.
TEST_F (BrowserLoading, OpeningSelectsTheLoadedPresetInItsFolder)
{
    load ("Sub/R");
    showFolder ("");
    open();
    EXPECT_EQ (browser->getBankView().getFolders()[browser->getBankView().getFolderIndex()], bankFile ("Sub"));
    EXPECT_EQ (browser->getBankView().getPresets()[browser->getLists().getPresetList().getSelectedRow()],
               bankFile ("Sub/R.T618Preset"));
    EXPECT_EQ (browser->getLoader().getWalkMemory().key, "walk");
    EXPECT_EQ (browser->getLoader().getWalkMemory().next, bank::getDefaultPresetFile());
}

// Checks the stepwise walk against the full listing, with a nested folder and an empty one that a
// step must pass over. The five presets are the four of the fixture plus S.
TEST_F (BrowserLoading, AStepThroughTheWalkMatchesTheWholeListingEitherWay)
{
    writePreset (*target, "Sub/Deeper/S");
    bankFile ("Empty").createDirectory();
    browser->rebuildLists();
    const auto whole = bank::listPresetsInFolders (browser->getBankView().getFolders());
    ASSERT_EQ (whole.size(), 5);

    BankWalk walk (browser->getBankView().getFolders());
    for (int i = 0; i < whole.size(); ++i)
    {
        EXPECT_EQ (walk.step (whole[i], 1), whole[(i + 1) % whole.size()]) << i;
        // Adding the size before the remainder keeps the index from going negative: for i = 0 it
        // is (0 + 5 - 1) % 5 = 4, the last preset, whereas -1 % 5 is -1 in C++.
        EXPECT_EQ (walk.step (whole[i], -1), whole[(i + whole.size() - 1) % whole.size()]) << i;
    }
    EXPECT_EQ (walk.first(), whole.getFirst());
    EXPECT_EQ (walk.last(), whole.getLast());
    EXPECT_EQ (walk.all(), whole);
}
