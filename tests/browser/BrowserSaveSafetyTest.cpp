// Saves that must never lose or hide a preset: names like the writer's old temporary
// files, a new name another instance takes while the save runs, and a folder swapped
// for a link out of the bank.

#include "BrowserTestSupport.h"

#include "bank/FolderHandle.h"
#include "bank/SavePlanning.h"

#include <unistd.h>

using namespace browsertest;

namespace
{
const juce::String kLeadsOut =
    "Could not write that file: its folder leads out of the preset bank through a link. Nothing was saved.";

// The file another instance saves just as our writer has its temporary file ready.
juce::File& racerFile()
{
    static juce::File file;
    return file;
}

int saveFromElsewhereOnFirstSync (int fd)
{
    if (racerFile() != juce::File() && ! racerFile().exists())
        racerFile().replaceWithText ("another instance's preset");
    return ::fsync (fd);
}
} // namespace

struct BrowserSaveSafety : BrowserFixture
{
    void SetUp() override
    {
        BrowserFixture::SetUp();
        folder = bankFile ("SaveSafety");
        warm = writePreset (*target, "SaveSafety/Warm", "round");
        browser->rebuildLists();
        open();
        ASSERT_TRUE (browser->getLists().showFolderOf (warm));
    }

    void TearDown() override
    {
        bank::setSyncCall (nullptr);
        racerFile() = juce::File();
        BrowserFixture::TearDown();
        folder.deleteRecursively();
    }

    void pressOk() { browser->handleKey (juce::KeyPress (juce::KeyPress::returnKey), PresetBrowser::KeySource::none); }

    void saveAs (const juce::String& name)
    {
        browser->getSaving().doSave (true);
        ASSERT_TRUE (savePanel().isVisible());
        panelField (SavePanel::Field::name).setText (name, false);
        pressOk();
    }

    juce::File folder, warm;
};

// Such a name was accepted, reported saved, then hidden from every list for good.
TEST_F (BrowserSaveSafety, ANameLikeAnOldTemporaryFileIsSavedAndListed)
{
    saveAs ("Mix_temp2");
    EXPECT_EQ (message(), "Saved Mix_temp2");

    browser->rebuildLists();
    ASSERT_TRUE (browser->getLists().showFolderOf (warm));
    EXPECT_TRUE (rowNames (*browser).contains ("Mix_temp2"));
}

TEST_F (BrowserSaveSafety, ARenameToSuchANameIsListed)
{
    selectPreset ("SaveSafety/Warm");
    browser->getRenaming().doRename();
    panelField (SavePanel::Field::name).setText ("Warm_temp1", false);
    pressOk();
    EXPECT_EQ (message(), "Renamed to Warm_temp1");
    EXPECT_TRUE (rowNames (*browser).contains ("Warm_temp1"));
}

// The one form the earlier writer's leftovers have stays hidden, so it cannot be saved.
TEST_F (BrowserSaveSafety, TheOldTemporaryFormIsRefusedWithItsReason)
{
    saveAs ("Mix_temp3fa9c0d1");
    EXPECT_EQ (message(), "A name ending in _temp and eight hex digits (0-9, a-f) is reserved for temporary files.");
    EXPECT_TRUE (savePanel().isVisible());
    EXPECT_FALSE (folder.getChildFile ("Mix_temp3fa9c0d1.T618Preset").exists());
}

// Another instance saves under the same new name after our plan found it free: ours
// is not written over it, we hear the name is taken, and both presets are intact (the
// panel stays open with ours).
TEST_F (BrowserSaveSafety, ANewNameTakenWhileSavingIsReportedAndKept)
{
    racerFile() = folder.getChildFile ("Race.T618Preset");
    bank::setSyncCall (&saveFromElsewhereOnFirstSync);

    saveAs ("Race");

    EXPECT_EQ (message(), bank::describeTakenTarget (true, "Race"));
    EXPECT_EQ (message(), "\"Race\" is taken here. Pick another name, or rename the other one first.");
    EXPECT_TRUE (savePanel().isVisible());
    EXPECT_EQ (racerFile().loadFileAsString(), "another instance's preset");
    EXPECT_EQ (readPreset (warm).note, "round");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 2) << "no temporary file left";
}

// The folder shown is swapped for a link to a folder outside the bank before OK.
TEST_F (BrowserSaveSafety, AFolderSwappedForALinkOutOfTheBankIsRefused)
{
    const auto outside = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("outside");
    outside.createDirectory();
    const auto sub = folder.getChildFile ("Sub");
    sub.createDirectory();
    browser->rebuildLists();
    ASSERT_TRUE (browser->getLists().showFolderOf (sub.getChildFile ("x.T618Preset")));

    browser->getSaving().doSave (true);
    ASSERT_TRUE (sub.moveFileTo (folder.getChildFile ("Aside")));
    ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(), sub.getFullPathName().toRawUTF8()), 0);
    panelField (SavePanel::Field::name).setText ("Escaped", false);
    pressOk();

    EXPECT_EQ (message(), kLeadsOut);
    EXPECT_TRUE (savePanel().isVisible());
    EXPECT_EQ (outside.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    outside.deleteRecursively();
}
