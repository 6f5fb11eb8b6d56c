// RENAME of presets and folders, NEW FOLDER, and EDIT DESCRIPTION AND TAGS, with
// the loaded preset and the stars following.

#include "BrowserTestSupport.h"

#include "bank/Favourites.h"

using namespace browsertest;

// Works the save panel in its renaming, new folder and description modes. A call such as doRename
// opens the panel for what is selected, or refuses with a message; the test types into its fields,
// and Return sent through handleKey commits them. After a commit the file, the loaded record, the
// star, the selection and the search results must all speak of the new name. Files are often
// changed behind an open panel, because the commit has to check the disk again and leave the panel
// open when it refuses.
struct BrowserRenaming : BrowserFixture
{
    // The presets exist before the lists are rebuilt, so showFolderOf and rowOf can find them. The
    // callback is set last and notes the names it is given.
    void SetUp() override
    {
        BrowserFixture::SetUp();
        warm = writePreset (*target, "Pads/Warm", "round", { "pad" });
        cold = writePreset (*target, "Pads/Cold");
        browser->rebuildLists();
        open();
        browser->onLoadedRenamed = [this] (const juce::String& name) { renamedEvents.add (name); };
    }

    void pressOk() { browser->handleKey (juce::KeyPress (juce::KeyPress::returnKey), PresetBrowser::KeySource::none); }

    // Showing the folder comes first: rowOf counts in the list on show and would not find a file
    // of another folder.
    void load (const juce::File& file)
    {
        browser->getLists().showFolderOf (file);
        browser->getLoader().loadRow (browser->getBankView().rowOf (file), false);
    }

    // Takes a bank path without the extension. A failed ASSERT leaves only this helper, not the
    // calling test, so the test's own checks still run after it.
    void renameSelected (const juce::String& relative, const juce::String& newName)
    {
        browser->getLists().showFolderOf (bankFile (relative + ids::presetExtension));
        selectPreset (relative);
        browser->getRenaming().doRename();
        ASSERT_TRUE (savePanel().isVisible());
        panelField (SavePanel::Field::name).setText (newName, false);
        pressOk();
    }

    // The paths as first written. After a rename they name the old place, which is how the tests
    // ask about it.
    juce::File warm, cold;
    juce::StringArray renamedEvents;
};

TEST_F (BrowserRenaming, RenamingTheLoadedPresetMovesTheRecordTheStarAndTheBar)
{
    juce::String error;
    // Starred under the old name, so that the star has to move along with the file.
    bank::toggleFavourite (warm, error);
    load (warm);
    renameSelected ("Pads/Warm", "Hot");

    const auto hot = bankFile ("Pads/Hot.T618Preset");
    EXPECT_TRUE (hot.existsAsFile());
    EXPECT_FALSE (warm.exists());
    // Reads the preset back as well as checking the path, so the record and the file name must
    // agree.
    EXPECT_EQ (readPreset (hot).name, "Hot");
    EXPECT_EQ (loadedFile(), hot);
    EXPECT_EQ (loadedName(), "Hot");
    // The whole list is compared: exactly one event, carrying the new name.
    EXPECT_EQ (renamedEvents, juce::StringArray ({ "Hot" }));
    EXPECT_EQ (message(), "Renamed to Hot");
    EXPECT_TRUE (bank::isInFavourites (hot));
    EXPECT_TRUE (browser->getIndex().isStale (warm));
    EXPECT_EQ (browser->getBankView().getPresets()[browser->getLists().getPresetList().getSelectedRow()], hot);
}

TEST_F (BrowserRenaming, KeepingTheNameRewritesOnlyDescriptionAndTags)
{
    browser->getLists().showFolderOf (warm);
    selectPreset ("Pads/Warm");
    browser->getRenaming().doRename();
    // The name field is left as the panel filled it, so the commit has to accept the preset's own
    // name and not refuse it as taken.
    panelField (SavePanel::Field::description).setText ("brighter", false);
    pressOk();
    EXPECT_EQ (message(), "Renamed to Warm");
    EXPECT_EQ (readPreset (warm).note, "brighter");
    // The file is still at the same path, so that path gets no stale mark.
    EXPECT_FALSE (browser->getIndex().isStale (warm));
}

struct RenameRefusal
{
    // Also picks the change made behind the panel. A name that matches no branch of the test makes
    // no change, which is what "taken" relies on: Cold is there from SetUp.
    const char* name;
    const char* typed;
    const char* message;
};

class BrowserRenameRefusals : public BrowserRenaming, public ::testing::WithParamInterface<RenameRefusal>
{
};

TEST_P (BrowserRenameRefusals, LeaveThePanelOpenAndTheFileWhereItIs)
{
    const auto c = GetParam();
    browser->getLists().showFolderOf (warm);
    selectPreset ("Pads/Warm");
    // Opened before the file is touched. The other way round, the panel would start from the
    // changed state and there would be nothing to refuse.
    browser->getRenaming().doRename();
    const juce::String setup (c.name);
    if (setup == "changed")
    {
        auto record = readPreset (warm);
        // Longer than the old note, so the file differs in size too and not only in its time,
        // which could be equal if both writes came close together.
        record.note = "another instance wrote a longer note here";
        bank::writePresetFile (warm, record, nullptr);
    }
    else if (setup == "gone")
        warm.deleteFile();
    else if (setup == "folder gone")
        bankFile ("Pads").deleteRecursively();
    else if (setup == "folder in its place")
    {
        // The folder takes the full file name, extension included. The path then still exists but
        // is no file, so a bare test for existence would be fooled.
        warm.deleteFile();
        warm.createDirectory();
    }

    panelField (SavePanel::Field::name).setText (c.typed, false);
    pressOk();
    EXPECT_EQ (message(), c.message) << c.name;
    // The panel stays up, so what was typed is not lost.
    EXPECT_TRUE (savePanel().isVisible()) << c.name;
    EXPECT_FALSE (bankFile ("Pads/New.T618Preset").exists()) << c.name;
}

// Warm is missing in both "gone" and "folder gone"; whether Pads is still there decides which
// sentence is shown. The test names keep only the letters, as GoogleTest allows no spaces, and
// must stay different from each other after that.
INSTANTIATE_TEST_SUITE_P (
    Table, BrowserRenameRefusals,
    ::testing::Values (
        RenameRefusal { "taken", "Cold", "\"Cold\" already exists there. Nothing was renamed." },
        RenameRefusal { "changed", "New",
                        "\"Warm\" changed on disk since you opened RENAME (another instance, or the file manager). "
                        "Nothing was renamed - close this and reopen RENAME to work from the current contents." },
        RenameRefusal { "gone", "New", "\"Warm\" is gone (moved or deleted outside T618). Nothing was renamed." },
        RenameRefusal { "folder in its place", "New",
                        "A folder now has the name \"Warm\". The preset file is gone. Nothing was renamed." },
        RenameRefusal { "folder gone", "New",
                        "The folder that held \"Warm\" was renamed, moved or deleted outside T618. T618 does not guess "
                        "which folder it became. Nothing was renamed - close this, find the preset in the browser and "
                        "rename it there." }),
    [] (const auto& testCase)
    { return juce::String (testCase.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyz").toStdString(); });

TEST_F (BrowserRenaming, TheDefaultAndMissingSelectionsAreRefusedBeforeThePanelOpens)
{
    showFolder ("");
    browser->getLists().selectPresetRow (bank::getDefaultPresetFile());
    browser->getRenaming().doRename();
    EXPECT_EQ (message(), "\"Default\" is the startup preset and cannot be renamed. Every new instance looks "
                          "for it by that name.");
    EXPECT_FALSE (savePanel().isVisible());

    // Both steps are needed to have nothing selected: with the folder still as target, the rename
    // would speak of the folder.
    browser->getLists().getPresetList().deselectAllRows();
    browser->getLists().setFolderTarget (false);
    browser->getRenaming().doRename();
    EXPECT_EQ (message(), "Select a preset to rename, or pick a folder on the left.");

    browser->getLists().setFolderTarget (true);
    browser->getRenaming().doRename();
    EXPECT_EQ (message(), "That is the preset bank itself, not a folder. Select a folder to rename it.");

    browser->getLists().showFavourites();
    browser->getRenaming().doRename();
    EXPECT_EQ (message(),
               "Favorites is a view, not a folder. Click a preset to rename it, or pick a folder on the left.");
}

TEST_F (BrowserRenaming, RenamingTheFolderOfTheLoadedPresetTakesTheRecordAlong)
{
    load (warm);
    browser->getLists().selectPresetRow (warm);
    // Names the folder outright, so the panel is about Pads although a preset is the selected row.
    browser->getRenaming().beginRenameFolder (bankFile ("Pads"));
    ASSERT_EQ (savePanel().getNameLabel(), "RENAME FOLDER");
    panelField (SavePanel::Field::name).setText ("Keys", false);
    pressOk();

    const auto moved = bankFile ("Keys/Warm.T618Preset");
    EXPECT_EQ (message(), "Folder renamed to \"Keys\".");
    EXPECT_EQ (loadedFile(), moved);
    // Only the folder part of the path changes, so the loaded name stays.
    EXPECT_EQ (loadedName(), "Warm");
    EXPECT_EQ (browser->getBankView().getFolders()[browser->getBankView().getFolderIndex()], bankFile ("Keys"));
    EXPECT_EQ (browser->getBankView().getPresets()[browser->getLists().getPresetList().getSelectedRow()], moved);
    // The mark reaches the presets below the folder, whose paths changed with it.
    EXPECT_TRUE (browser->getIndex().isStale (warm));

    browser->getRenaming().beginRenameFolder (bankFile ("Keys"));
    pressOk(); // its own name: closes silently
    EXPECT_FALSE (savePanel().isVisible());
}

TEST_F (BrowserRenaming, NewFolderGoesInsideTheShownFolderAndFollowsTheNameRules)
{
    showFolder ("");
    browser->getRenaming().doNewFolder();
    EXPECT_EQ (savePanel().getInfo(), "The new folder goes inside the top of the bank. Right-click a folder to "
                                      "create one inside that folder instead.");
    EXPECT_FALSE (panelField (SavePanel::Field::description).isVisible());
    // A slash would make two levels of one name. The check for "a" shows that not even the first
    // level was made.
    panelField (SavePanel::Field::name).setText ("a/b", false);
    pressOk();
    EXPECT_TRUE (savePanel().isVisible());
    EXPECT_FALSE (bankFile ("a").exists());

    panelField (SavePanel::Field::name).setText ("Pads", false);
    pressOk();
    EXPECT_EQ (message(), "Folder \"Pads\" already exists.");

    // A plain file holds the name, so this is not the "already exists" case: the name passes and
    // making the folder is what fails.
    bankFile ("Blocked").replaceWithText ("a file in the way");
    panelField (SavePanel::Field::name).setText ("Blocked", false);
    pressOk();
    EXPECT_EQ (message(), "Could not create that folder (permissions?)");

    showFolder ("Pads");
    browser->getRenaming().doNewFolder();
    EXPECT_TRUE (savePanel().getInfo().contains ("inside \"Pads\""));
    // Outside Windows juce::File takes a name that begins with a tilde as a path of its own, not
    // as a child, so joining it carelessly would lead out of the bank. The check wants the folder
    // inside Pads.
    panelField (SavePanel::Field::name).setText ("~Deep", false);
    pressOk();
    EXPECT_TRUE (bankFile ("Pads/~Deep").isDirectory());
    EXPECT_EQ (message(), "Folder \"~Deep\" ready; Save will put presets in it.");
    EXPECT_EQ (browser->getBankView().getFolders()[browser->getBankView().getFolderIndex()], bankFile ("Pads/~Deep"));

    browser->getLists().showFavourites();
    browser->getRenaming().doNewFolder();
    EXPECT_EQ (message(), "Pick a folder on the left first; Favorites is a view, not a place a folder can go inside.");
}

TEST_F (BrowserRenaming, EditingDescriptionAndTagsKeepsTheNameFixed)
{
    browser->getLists().showFolderOf (warm);
    selectPreset ("Pads/Warm");
    browser->getRenaming().doEditMetadata();
    EXPECT_TRUE (panelField (SavePanel::Field::name).isReadOnly());
    EXPECT_EQ (savePanel().getNameLabel(), "NAME (fixed - this edits the description and tags only)");
    // The text replaces the old list and is split at the comma with the space dropped: "pad, dark"
    // is stored as the two tags pad and dark.
    panelField (SavePanel::Field::tags).setText ("pad, dark", false);
    pressOk();
    EXPECT_EQ (message(), "Description and tags updated for \"Warm\".");
    EXPECT_EQ (readPreset (warm).tags, juce::StringArray ({ "pad", "dark" }));
    // A commit that goes through leaves the editing mode, unlike the refusals, which keep the
    // panel as it was.
    EXPECT_NE (savePanel().getMode(), SavePanel::Mode::editDescription);

    browser->getLists().getPresetList().deselectAllRows();
    browser->getRenaming().doEditMetadata();
    EXPECT_EQ (message(), "Select a preset first, then EDIT DESCRIPTION AND TAGS.");
}

TEST_F (BrowserRenaming, TheLoadedRecordFollowsIntoSubfoldersWhoseNamesBeginWithATilde)
{
    // Seen from Pads this file is "~Deep/Low.T618Preset", which begins with a tilde. Taken as a
    // path of its own it would point away from Keys, and the loaded record would name a file that
    // is not there.
    const auto deep = writePreset (*target, "Pads/~Deep/Low");
    browser->rebuildLists();
    load (deep);
    browser->getRenaming().beginRenameFolder (bankFile ("Pads"));
    panelField (SavePanel::Field::name).setText ("Keys", false);
    pressOk();
    EXPECT_EQ (loadedFile(), bankFile ("Keys/~Deep/Low.T618Preset"));
    EXPECT_TRUE (loadedFile().existsAsFile());
}

// The browser knows at once what it renamed: a preset renamed, or the folder that
// holds it, from the results of a standing search stays in them under its new name
// (found by it, and still by the words it had), though the installed index still
// names it as before; the index built after the change then takes over.
TEST_F (BrowserRenaming, WhatIsRenamedFromTheSearchResultsStaysInThem)
{
    writePreset (*target, "Keys/Round Piano", "round");
    // The search works on the installed index, so the new preset must be written before this and
    // the index installed before the search.
    pollAndInstall();
    search ("round");
    ASSERT_EQ (rowNames (*browser), juce::StringArray ({ "Round Piano", "Warm" }));

    selectPreset ("Pads/Warm");
    browser->getRenaming().doRename();
    ASSERT_TRUE (savePanel().isVisible());
    panelField (SavePanel::Field::name).setText ("Hot", false);
    pressOk();
    ASSERT_EQ (message(), "Renamed to Hot");
    // Hot takes Warm's place as the second of two rows. It is found by its description, as "round"
    // is not in its name.
    EXPECT_EQ (rowNames (*browser), juce::StringArray ({ "Round Piano", "Hot" }));
    EXPECT_EQ (browser->getSearch().getCountLabel().getText(), "2 / 2");
    EXPECT_EQ (browser->getLists().getSelectedFile(), bankFile ("Pads/Hot.T618Preset"));
    search ("hot");
    EXPECT_EQ (rowNames (*browser), juce::StringArray ({ "Hot" }));

    // Ends the search, so the folder is renamed with no results on show and the next search has to
    // work from the noted change.
    search ("");
    browser->getRenaming().beginRenameFolder (bankFile ("Keys"));
    panelField (SavePanel::Field::name).setText ("Pianos", false);
    pressOk();
    ASSERT_EQ (message(), "Folder renamed to \"Pianos\".");
    search ("round");
    // The order has turned round because it follows the folder: Keys came before Pads, but Pads
    // comes before Pianos.
    EXPECT_EQ (rowNames (*browser), juce::StringArray ({ "Hot", "Round Piano" }));
    // The preset is called Round Piano, without the final s, so only the new folder name can
    // match.
    search ("pianos");
    EXPECT_EQ (browser->getBankView().getPresets(),
               juce::Array<juce::File> ({ bankFile ("Pianos/Round Piano.T618Preset") }));

    // Now the index is built from the renamed files. The stale marks go, and the same search must
    // give the same rows without their help.
    pollAndInstall();
    EXPECT_FALSE (browser->getIndex().hasStaleMarks());
    search ("round");
    EXPECT_EQ (rowNames (*browser), juce::StringArray ({ "Hot", "Round Piano" }));
}
