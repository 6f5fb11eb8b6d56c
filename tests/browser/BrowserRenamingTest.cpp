// RENAME of presets and folders, NEW FOLDER, and EDIT DESCRIPTION AND TAGS, with
// the loaded preset and the stars following.

#include "BrowserTestSupport.h"

#include "bank/Favourites.h"

using namespace browsertest;

struct BrowserRenaming : BrowserFixture
{
    void SetUp() override
    {
        BrowserFixture::SetUp();
        warm = writePreset (*processor, "Pads/Warm", "round", { "pad" });
        cold = writePreset (*processor, "Pads/Cold");
        browser->rebuildLists();
        open();
        browser->onLoadedRenamed = [this] (const juce::String& name) { renamedEvents.add (name); };
    }

    void pressOk() { browser->handleKey (juce::KeyPress (juce::KeyPress::returnKey), ZRBankBrowser::KeySource::none); }

    void load (const juce::File& file)
    {
        browser->selectFolderOf (file);
        browser->loadRow (browser->files.indexOf (file), false);
    }

    void renameSelected (const juce::String& relative, const juce::String& newName)
    {
        browser->selectFolderOf (bankFile (relative + ids::presetExtension));
        selectPreset (relative);
        browser->doRename();
        ASSERT_TRUE (browser->savePanel.isVisible());
        browser->savePanel.nameEditor.setText (newName, false);
        pressOk();
    }

    juce::File warm, cold;
    juce::StringArray renamedEvents;
};

TEST_F (BrowserRenaming, RenamingTheLoadedPresetMovesTheRecordTheStarAndTheBar)
{
    juce::String error;
    bank::toggleFavourite (warm, error);
    load (warm);
    renameSelected ("Pads/Warm", "Hot");

    const auto hot = bankFile ("Pads/Hot.T618Preset");
    EXPECT_TRUE (hot.existsAsFile());
    EXPECT_FALSE (warm.exists());
    EXPECT_EQ (readPreset (hot).name, "Hot");
    EXPECT_EQ (loadedFile(), hot);
    EXPECT_EQ (loadedName(), "Hot");
    EXPECT_EQ (renamedEvents, juce::StringArray ({ "Hot" }));
    EXPECT_EQ (browser->message, "Renamed to Hot");
    EXPECT_TRUE (bank::isInFavourites (hot));
    EXPECT_TRUE (browser->isStale (warm));
    EXPECT_EQ (browser->files[browser->fileList.getSelectedRow()], hot);
}

TEST_F (BrowserRenaming, KeepingTheNameRewritesOnlyDescriptionAndTags)
{
    browser->selectFolderOf (warm);
    selectPreset ("Pads/Warm");
    browser->doRename();
    browser->savePanel.descriptionEditor.setText ("brighter", false);
    pressOk();
    EXPECT_EQ (browser->message, "Renamed to Warm");
    EXPECT_EQ (readPreset (warm).note, "brighter");
    EXPECT_FALSE (browser->isStale (warm));
}

struct RenameRefusal
{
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
    browser->selectFolderOf (warm);
    selectPreset ("Pads/Warm");
    browser->doRename();
    const juce::String setup (c.name);
    if (setup == "changed")
    {
        auto record = readPreset (warm);
        record.note = "another instance wrote a longer note here";
        bank::writePresetFile (warm, record, nullptr);
    }
    else if (setup == "gone")
        warm.deleteFile();
    else if (setup == "folder gone")
        bankFile ("Pads").deleteRecursively();
    else if (setup == "folder in its place")
    {
        warm.deleteFile();
        warm.createDirectory();
    }

    browser->savePanel.nameEditor.setText (c.typed, false);
    pressOk();
    EXPECT_EQ (browser->message, c.message) << c.name;
    EXPECT_TRUE (browser->savePanel.isVisible()) << c.name;
    EXPECT_FALSE (bankFile ("Pads/New.T618Preset").exists()) << c.name;
}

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
    browser->selectPresetRow (bank::getDefaultPresetFile());
    browser->doRename();
    EXPECT_EQ (browser->message, "\"Default\" is the startup preset and cannot be renamed. Every new instance looks "
                                 "for it by that name.");
    EXPECT_FALSE (browser->savePanel.isVisible());

    browser->fileList.deselectAllRows();
    browser->targetIsFolder = false;
    browser->doRename();
    EXPECT_EQ (browser->message, "Select a preset to rename, or pick a folder on the left.");

    browser->targetIsFolder = true;
    browser->doRename();
    EXPECT_EQ (browser->message, "That is the preset bank itself, not a folder. Select a folder to rename it.");

    browser->showFavorites();
    browser->doRename();
    EXPECT_EQ (browser->message,
               "Favorites is a view, not a folder. Click a preset to rename it, or pick a folder on the left.");
}

TEST_F (BrowserRenaming, RenamingTheFolderOfTheLoadedPresetTakesTheRecordAlong)
{
    load (warm);
    browser->selectPresetRow (warm);
    browser->beginRenameFolder (bankFile ("Pads"));
    ASSERT_EQ (browser->savePanel.nameLabel.getText(), "RENAME FOLDER");
    browser->savePanel.nameEditor.setText ("Keys", false);
    pressOk();

    const auto moved = bankFile ("Keys/Warm.T618Preset");
    EXPECT_EQ (browser->message, "Folder renamed to \"Keys\".");
    EXPECT_EQ (loadedFile(), moved);
    EXPECT_EQ (loadedName(), "Warm");
    EXPECT_EQ (browser->folders[browser->folderIndex], bankFile ("Keys"));
    EXPECT_EQ (browser->files[browser->fileList.getSelectedRow()], moved);
    EXPECT_TRUE (browser->isStale (warm));

    browser->beginRenameFolder (bankFile ("Keys"));
    pressOk(); // its own name: closes silently
    EXPECT_FALSE (browser->savePanel.isVisible());
}

TEST_F (BrowserRenaming, NewFolderGoesInsideTheShownFolderAndFollowsTheNameRules)
{
    showFolder ("");
    browser->doNewFolder();
    EXPECT_EQ (browser->savePanel.infoText, "The new folder goes inside the top of the bank. Right-click a folder to "
                                            "create one inside that folder instead.");
    EXPECT_FALSE (browser->savePanel.descriptionEditor.isVisible());
    browser->savePanel.nameEditor.setText ("a/b", false);
    pressOk();
    EXPECT_TRUE (browser->savePanel.isVisible());
    EXPECT_FALSE (bankFile ("a").exists());

    browser->savePanel.nameEditor.setText ("Pads", false);
    pressOk();
    EXPECT_EQ (browser->message, "Folder \"Pads\" already exists.");

    bankFile ("Blocked").replaceWithText ("a file in the way");
    browser->savePanel.nameEditor.setText ("Blocked", false);
    pressOk();
    EXPECT_EQ (browser->message, "Could not create that folder (permissions?)");

    showFolder ("Pads");
    browser->doNewFolder();
    EXPECT_TRUE (browser->savePanel.infoText.contains ("inside \"Pads\""));
    browser->savePanel.nameEditor.setText ("~Deep", false);
    pressOk();
    EXPECT_TRUE (bankFile ("Pads/~Deep").isDirectory());
    EXPECT_EQ (browser->message, "Folder \"~Deep\" ready; Save will put presets in it.");
    EXPECT_EQ (browser->folders[browser->folderIndex], bankFile ("Pads/~Deep"));

    browser->showFavorites();
    browser->doNewFolder();
    EXPECT_EQ (browser->message,
               "Pick a folder on the left first; Favorites is a view, not a place a folder can go inside.");
}

TEST_F (BrowserRenaming, EditingDescriptionAndTagsKeepsTheNameFixed)
{
    browser->selectFolderOf (warm);
    selectPreset ("Pads/Warm");
    browser->doEditMetadata();
    EXPECT_TRUE (browser->savePanel.nameEditor.isReadOnly());
    EXPECT_EQ (browser->savePanel.nameLabel.getText(), "NAME (fixed - this edits the description and tags only)");
    browser->savePanel.tagsEditor.setText ("pad, dark", false);
    pressOk();
    EXPECT_EQ (browser->message, "Description and tags updated for \"Warm\".");
    EXPECT_EQ (readPreset (warm).tags, juce::StringArray ({ "pad", "dark" }));
    EXPECT_FALSE (browser->metadataMode);

    browser->fileList.deselectAllRows();
    browser->doEditMetadata();
    EXPECT_EQ (browser->message, "Select a preset first, then EDIT DESCRIPTION AND TAGS.");
}

TEST_F (BrowserRenaming, TheLoadedRecordFollowsIntoSubfoldersWhoseNamesBeginWithATilde)
{
    const auto deep = writePreset (*processor, "Pads/~Deep/Low");
    browser->rebuildLists();
    load (deep);
    browser->beginRenameFolder (bankFile ("Pads"));
    browser->savePanel.nameEditor.setText ("Keys", false);
    pressOk();
    EXPECT_EQ (loadedFile(), bankFile ("Keys/~Deep/Low.T618Preset"));
    EXPECT_TRUE (loadedFile().existsAsFile());
}
