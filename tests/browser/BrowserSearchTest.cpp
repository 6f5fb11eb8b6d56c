// Search over the installed index: every match listed and counted, the star filter,
// tag words, stale rows and the status sentences.

#include "BrowserTestSupport.h"

#include "bank/Favourites.h"

using namespace browsertest;

namespace
{
// Makes index rows named stem0 to stem(count - 1) without writing a single file. makeEntry() marks
// them as read by default, so they add nothing to the index's unread count.
std::vector<bank::BankIndex::Entry> numberedEntries (int count, const juce::String& stem)
{
    std::vector<bank::BankIndex::Entry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back (makeEntry (bankFile ("Many/" + stem + juce::String (i) + ids::presetExtension)));
    return entries;
}
} // namespace

// Opens the browser and lets its own index work finish before a test hands over a made-up index.
// Tests call install() first and search() after it, and then read the outcome from the view, the
// lists and the search row.
struct BrowserSearch : BrowserFixture
{
    void SetUp() override
    {
        BrowserFixture::SetUp();
        open();
        // Waiting ends the background work, and pumping then delivers what it posted. Without
        // both, a late result could arrive after install() and replace the test's rows.
        browser->getIndex().waitUntilIdle (-1);
        t618test::pumpMessages (20);
    }

    void install (const std::vector<bank::BankIndex::Entry>& entries)
    {
        // The fingerprint and generation are read at the moment of the call, so the rows go in
        // under the values the index holds now, also after a forget().
        browser->installIndex (browser->getIndex().getFingerprint(), makeIndex (entries),
                               browser->getIndex().getGeneration());
    }
};

struct CapCase
{
    int matches;
    int rows;
    const char* label;
    const char* status;
};

// The rows and matches columns are equal in every case of the table, yet each is checked by
// itself: a list cut short would fail on the rows while the match count still held.
class BrowserSearchCap : public BrowserSearch, public ::testing::WithParamInterface<CapCase>
{
};

TEST_P (BrowserSearchCap, ListsEveryMatchAndCountsIt)
{
    const auto c = GetParam();
    auto entries = numberedEntries (c.matches, "pad");
    // Three rows that must not match. With 7500 matches the index holds 7503 rows, so the label
    // "7500 / 7500" shows that its second number isn't the size of the index.
    auto others = numberedEntries (3, "lead");
    entries.insert (entries.end(), others.begin(), others.end());
    install (entries);

    search ("pad");
    EXPECT_EQ (browser->getBankView().getPresets().size(), c.rows);
    EXPECT_EQ (browser->getBankView().getSearchMatches(), c.matches);
    EXPECT_EQ (browser->getLists().getPresetList().getModel()->getNumRows(), c.rows);
    EXPECT_EQ (browser->getSearch().getCountLabel().getText(), c.label);
    EXPECT_EQ (browser->getSearch().getStatusText(), c.status);
    // With no rows the index below would be -1.
    if (c.rows > 0)
    {
        // The last row also tells the order: for 7500 matches it must be pad7499, whereas a plain
        // character by character order would end with pad999.
        EXPECT_EQ (browser->getBankView().getPreset (c.rows - 1).getFileName(),
                   "pad" + juce::String (c.matches - 1) + ids::presetExtension)
            << "the last match is listed";
    }
}

// The table covers the plural, the singular "1 match" and the sentence for no match. The match
// count names each test, so two cases with the same count would clash.
INSTANTIATE_TEST_SUITE_P (
    Table, BrowserSearchCap,
    ::testing::Values (
        CapCase { 7500, 7500, "7500 / 7500",
                  "7500 matches for \"pad\" - the folder each one lives in is on the right." },
        CapCase { 501, 501, "501 / 501", "501 matches for \"pad\" - the folder each one lives in is on the right." },
        CapCase { 1, 1, "1 / 1", "1 match for \"pad\" - the folder each one lives in is on the right." },
        CapCase { 0, 0, "0 / 0",
                  "nothing matches \"pad\". Descriptions and tags are searched too; type #tag to search tags "
                  "only." }),
    [] (const auto& testCase) { return "matches" + std::to_string (testCase.param.matches); });

TEST_F (BrowserSearch, EveryWordMustMatchInAnyOrderAndHashWordsSearchTags)
{
    install ({ makeEntry (bankFile ("Warm bright.T618Preset")), makeEntry (bankFile ("Warm dark.T618Preset")),
               makeEntry (bankFile ("Plain.T618Preset"), "", { "Vocal" }) });

    // The words stand the other way round in the name, and "Warm dark" drops out because it lacks
    // one of them.
    search ("bright warm");
    EXPECT_EQ (rowNames (*browser), juce::StringArray ({ "Warm bright" }));
    // A repeated word asks for nothing more, so both warm presets match.
    search ("warm warm");
    EXPECT_EQ (browser->getBankView().getPresets().size(), 2);
    // A lone # matches the row that has a tag and drops the two without one.
    search ("#");
    EXPECT_EQ (rowNames (*browser), juce::StringArray ({ "Plain" }));
    // Part of a tag is enough, and case doesn't count: "voc" is found in "Vocal".
    search ("#voc");
    EXPECT_EQ (rowNames (*browser), juce::StringArray ({ "Plain" }));
    // Two names contain "warm", but no tag does, so a hash word must not fall back to names.
    search ("#warm");
    EXPECT_TRUE (browser->getBankView().getPresets().isEmpty());
}

TEST_F (BrowserSearch, TheLitStarConsidersOnlyFavorites)
{
    const auto warm = writePreset (*target, "Warm");
    writePreset (*target, "Warmer");
    install ({ makeEntry (warm), makeEntry (bankFile ("Warmer.T618Preset")) });

    // The state is set without a notification, so the click handler has to be called by hand.
    browser->getSearch().getStarButton().setToggleState (true, juce::dontSendNotification);
    browser->getSearch().getStarButton().onClick();
    search ("warm");
    // Both names match, but nothing is starred yet.
    EXPECT_TRUE (browser->getBankView().getPresets().isEmpty());
    EXPECT_TRUE (
        browser->getSearch().getStatusText().endsWith (" The star is lit, so only favorites were considered."));

    juce::String error;
    bank::toggleFavourite (warm, error);
    // No second search() is needed: rebuilding the lists answers the standing query again, now
    // with one favorite.
    browser->rebuildLists();
    EXPECT_EQ (rowNames (*browser), juce::StringArray ({ "Warm" }));
}

// Two presets whose names differ only in case are two presets: the star of one lights
// neither the other's row nor its match.
TEST_F (BrowserSearch, TheLitStarConsidersTheStarredPresetAndNotItsCaseVariant)
{
    // Both files can exist side by side only where the file system tells case apart.
    const auto bright = writePreset (*target, "Bright");
    const auto other = writePreset (*target, "bRIGHT");
    install ({ makeEntry (bright), makeEntry (other) });
    juce::String error;
    bank::toggleFavourite (bright, error);
    browser->rebuildLists();
    EXPECT_TRUE (browser->getBankView().isFavourite (bright));
    EXPECT_FALSE (browser->getBankView().isFavourite (other));

    browser->getSearch().getStarButton().setToggleState (true, juce::dontSendNotification);
    browser->getSearch().getStarButton().onClick();
    // The query matches both names, since the search text is lower-cased; only the star separates
    // them.
    search ("bright");
    EXPECT_EQ (browser->getBankView().getPresets(), juce::Array<juce::File> ({ bright }));
}

TEST_F (BrowserSearch, PresetsThisBrowserMovedAwayStayHiddenUntilANewerIndex)
{
    // "Pads" is also the beginning of "Pads 2", so hiding by a bare path prefix would wrongly take
    // the second preset too.
    const auto a = bankFile ("Pads/Warm.T618Preset"), b = bankFile ("Pads 2/Warm.T618Preset");
    install ({ makeEntry (a), makeEntry (b) });
    browser->getIndex().noteStaleFolder (bankFile ("Pads"));
    search ("warm");
    EXPECT_EQ (browser->getBankView().getPresets(), juce::Array<juce::File> ({ b }));
}

TEST_F (BrowserSearch, SpacesOnlyLeaveTheSearchViewForTheFolderShownBefore)
{
    writePreset (*target, "Keys/Piano");
    // showFolder() looks the folder up in the browser's list, which must know Keys first.
    browser->rebuildLists();
    showFolder ("Keys");
    search ("piano");
    ASSERT_EQ (browser->getBankView().getView(), BankView::View::search);

    search ("   ");
    EXPECT_EQ (browser->getBankView().getView(), BankView::View::folder);
    EXPECT_EQ (browser->getBankView().getFolders()[browser->getBankView().getFolderIndex()], bankFile ("Keys"));
    // The folder list has rows ahead of the folders, hence the offset between folder index and
    // row.
    EXPECT_EQ (browser->getLists().getFolderList().getSelectedRow(),
               browser->getBankView().getFolderIndex() + FolderListModel::firstFolderRow);
    EXPECT_TRUE (browser->getSearch().getCountLabel().getText().isEmpty());
}

TEST_F (BrowserSearch, StatusSentencesWhileTheBankIsStillBeingRead)
{
    // With the index forgotten there is nothing to search, so the sentence promises an answer
    // later. It quotes the query without its outer spaces.
    browser->getIndex().forget();
    search ("  pad ");
    EXPECT_EQ (browser->getSearch().getStatusText(),
               "still reading the bank - \"pad\" will be answered as soon as the first pass finishes.");
    EXPECT_EQ (browser->getSearch().getCountLabel().getText(), "0 / 0");

    // The first row is marked as not read, which makes the index report 1 unread of 3.
    install ({ makeEntry (bankFile ("a.T618Preset"), "", {}, false), makeEntry (bankFile ("b.T618Preset")),
               makeEntry (bankFile ("pad.T618Preset")) });
    search ("zzz");
    EXPECT_EQ (browser->getSearch().getStatusText(), "no match yet for \"zzz\" - still reading 1 of 3 presets.");
    // A match is reported at once, with the unread rest added behind it.
    search ("pad");
    EXPECT_EQ (browser->getSearch().getStatusText(),
               "1 match for \"pad\" - the folder each one lives in is on the right. Still reading 1 presets.");
}

TEST_F (BrowserSearch, TheSearchRowOfTheFolderListShowsTheCount)
{
    install ({ makeEntry (bankFile ("x.T618Preset")) });
    // Paints the row into a fresh, clear image. The arguments are the same both times, so a
    // difference can come only from the browser's state.
    const auto rowText = [this]
    {
        juce::Image image (juce::Image::ARGB, 190, 24, true);
        juce::Graphics g (image);
        browser->getLists().paintFolderRow (FolderListModel::searchRow, g, 190, 24, false);
        return image;
    };
    const auto before = rowText();
    // The query matches nothing, so the row has to change even for a count of 0.
    search ("nothing");
    EXPECT_EQ (browser->getBankView().getSearchMatches(), 0);
    EXPECT_EQ (browser->getBankView().getView(), BankView::View::search);
    const auto after = rowText();
    bool differs = false;
    for (int y = 0; y < 24 && ! differs; ++y)
        for (int x = 0; x < 190 && ! differs; ++x)
            differs = before.getPixelAt (x, y) != after.getPixelAt (x, y);
    EXPECT_TRUE (differs);
}
