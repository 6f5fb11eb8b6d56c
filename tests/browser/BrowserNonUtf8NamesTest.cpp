// A browser made over a bank that holds files and folders named with bytes that are
// not valid UTF-8, at the root and in a sub-folder: it opens, lists, indexes,
// searches, steps, saves and trashes around them without ever showing, opening or
// deleting them. tests/bank/NonUtf8NamesTest.cpp says how to run these under
// AddressSanitizer, which shows the overrun a plain build may survive.

#include "BrowserTestSupport.h"

#include "bank/DesktopTrash.h"
#include "browser/FolderDeletionQuestion.h"
#include "common/RawNames.h"

using namespace browsertest;
using t618test::BadName;

class BrowserNonUtf8Names : public BrowserFixture, public ::testing::WithParamInterface<BadName>
{
protected:
    void SetUp() override
    {
        // This test reads the whole bank, so it starts from an empty one.
        t618test::removeTree (root().getFullPathName().toStdString());
        BrowserFixture::SetUp();
        writePreset (*target, "Alpha");
        writePreset (*target, "Pads/Warm", "Soft and round");

        for (const auto* folder : { "", "Pads" })
        {
            const auto base = folder[0] == 0 ? root() : bankFile (folder);
            for (const auto& name : { bad + ".T618Preset", bad + ".txt" })
            {
                badPaths.push_back (t618test::rawChild (base, name));
                ASSERT_TRUE (t618test::makeRawFile (badPaths.back())) << name;
            }
            badPaths.push_back (t618test::rawChild (base, bad));
            ASSERT_TRUE (t618test::makeRawFolder (badPaths.back()));
            ASSERT_TRUE (t618test::makeRawFile (badPaths.back() + "/Inside.T618Preset"));
        }

        makeBrowser(); // made over the bank as it now is
    }

    void TearDown() override
    {
        BrowserFixture::TearDown();
        for (const auto& path : badPaths)
            t618test::removeTree (path);
    }

    void expectBadEntriesKept() const
    {
        for (const auto& path : badPaths)
            EXPECT_TRUE (t618test::rawExists (path)) << "lost: " << path;
    }

    void pressOk() { browser->handleKey (juce::KeyPress (juce::KeyPress::returnKey), PresetBrowser::KeySource::none); }

    juce::String loadedRelative() const
    {
        return loadedFile().getRelativePathFrom (root()).upToLastOccurrenceOf (".", false, false);
    }

    const std::string bad = GetParam().bytes;
    std::vector<std::string> badPaths;
};

TEST_P (BrowserNonUtf8Names, OpenListsAndIndexesOnlyTheValidNames)
{
    open();
    pollAndInstall();

    EXPECT_EQ (folderPaths (*browser), juce::StringArray ("", "Pads"));
    EXPECT_EQ (rowNames (*browser), juce::StringArray ("Default", "Alpha"));
    showFolder ("Pads");
    EXPECT_EQ (rowNames (*browser), juce::StringArray ("Warm"));

    ASSERT_NE (browser->getIndex().get(), nullptr);
    EXPECT_EQ (browser->getIndex().get()->entries.size(), 3u);
    search ("inside");
    EXPECT_EQ (browser->getBankView().getSearchMatches(), 0);
    search ("soft");
    EXPECT_EQ (rowNames (*browser), juce::StringArray ("Warm"));

    juce::StringArray spellings;
    browser->getTags().countBankTags (spellings);
    expectBadEntriesKept();
}

TEST_P (BrowserNonUtf8Names, SteppingGoesRoundTheValidPresetsOnly)
{
    juce::StringArray visited;
    for (int step = 0; step < 4; ++step)
    {
        browser->stepPreset (1); // closed: the lists are re-read before each step
        visited.add (loadedRelative());
    }
    open();
    browser->stepPreset (-1);
    visited.add (loadedRelative());

    EXPECT_EQ (visited, juce::StringArray ({ "Default", "Alpha", "Pads/Warm", "Default", "Pads/Warm" }));
    expectBadEntriesKept();
}

TEST_P (BrowserNonUtf8Names, ASaveAsBesideThemKeepsThem)
{
    open();
    showFolder ("Pads");
    browser->getLoader().loadRow (0, false);
    browser->getSaving().doSave (true);
    panelField (SavePanel::Field::name).setText ("Warmer", false);
    pressOk();

    EXPECT_EQ (message(), "Saved Warmer");
    EXPECT_EQ (rowNames (*browser), juce::StringArray ("Warm", "Warmer"));
    expectBadEntriesKept();
}

TEST_P (BrowserNonUtf8Names, ATrashedFolderCountsTheValidNamesAndTakesEverything)
{
    open();
    showFolder ("Pads");
    browser->getLists().setFolderTarget (true);
    browser->getOrganiser().doDelete();
    EXPECT_EQ (warningPanel().getText(), describeFolderDeletion ("Pads", 1, 0));
    pressOk();
    EXPECT_EQ (message(), "Folder \"Pads\" moved to the Trash.");
    EXPECT_EQ (folderPaths (*browser), juce::StringArray (""));

    // It went whole: its badly named entries are in the Trash with it.
    const auto trashed = bank::getDesktopTrashFolder().getChildFile ("files");
    bool found = false;
    for (int attempt = 1; attempt <= 1000 && ! found; ++attempt)
    {
        const auto folder = trashed.getChildFile (attempt == 1 ? "Pads" : "Pads." + juce::String (attempt));
        if (t618test::rawExists (t618test::rawChild (folder, bad + ".T618Preset")))
        {
            found = folder.getChildFile ("Warm.T618Preset").existsAsFile()
                    && t618test::rawExists (t618test::rawChild (folder, bad + "/Inside.T618Preset"));
            badPaths.push_back (folder.getFullPathName().toStdString());
        }
    }
    EXPECT_TRUE (found);
}

INSTANTIATE_TEST_SUITE_P (Table, BrowserNonUtf8Names, ::testing::ValuesIn (t618test::kBadNames),
                          t618test::badNameLabel);
