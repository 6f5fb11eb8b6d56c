// The tag menu: own tags ticked, then the bank's most used tags with their counts.

#include "BrowserTestSupport.h"

#include "bank/PresetRules.h"

using namespace browsertest;

// Opens the browser and lets its own index work finish, so that the counts in the menu come from
// the index a test installs and not from a late result.
struct BrowserTags : BrowserFixture
{
    void SetUp() override
    {
        BrowserFixture::SetUp();
        open();
        browser->getIndex().waitUntilIdle (-1);
        t618test::pumpMessages (20);
    }

    // Flattens a menu page to one string per row, so that order, ticks and counts are compared at
    // once: a separator becomes "---" and a ticked row starts with "[x] ".
    juce::StringArray rowTexts (const InlineMenu::Page& rows) const
    {
        juce::StringArray texts;
        for (const auto& r : rows)
            texts.add (r.separator ? juce::String ("---") : (r.ticked ? "[x] " : "") + r.text);
        return texts;
    }
};

TEST_F (BrowserTags, OwnTagsFirstThenTheBanksByCountWithTheFirstSpellingMet)
{
    const auto preset = writePreset (*target, "Lead", {}, { "Warm", "bright" });
    std::vector<bank::BankIndex::Entry> entries;
    // One "Warm" and four "warm" must count as a single tag used 5 times.
    for (int i = 0; i < 5; ++i)
        entries.push_back (
            makeEntry (bankFile ("w" + juce::String (i) + ".T618Preset"), {}, { i == 0 ? "Warm" : "warm" }));
    // Dark and Airy end at 2 uses each, in two spellings. Dark is met first, yet Airy is listed
    // first, so the tie is settled by the alphabet. The spelling shown is that of the first row
    // that has the tag.
    entries.push_back (makeEntry (bankFile ("b.T618Preset"), {}, { "bright", "Dark" }));
    entries.push_back (makeEntry (bankFile ("c.T618Preset"), {}, { "dark", "Airy" }));
    entries.push_back (makeEntry (bankFile ("d.T618Preset"), {}, { "airy" }));
    browser->installIndex (browser->getIndex().getFingerprint(), makeIndex (entries),
                           browser->getIndex().getGeneration());

    InlineMenu::Page rows;
    juce::StringArray offered;
    browser->getTags().buildTagMenu (preset, rows, offered);
    EXPECT_EQ (rowTexts (rows), juce::StringArray ({ "Lead - tags", "[x] Warm  (5)", "[x] bright  (1)", "Airy  (2)",
                                                     "Dark  (2)", "---", "New tag..." }));
    // The offered list holds the bare tags in row order, without ticks, counts, heading or the
    // closing entry.
    EXPECT_EQ (offered, juce::StringArray ({ "Warm", "bright", "Airy", "Dark" }));
    // Row 0 is the heading, so tag ids begin at row 1.
    EXPECT_EQ (rows[1].id, TagEditor::menuFirstTagId);
}

TEST_F (BrowserTags, AtMostTwelveRowsAndACountOfTheRest)
{
    // Three own tags and twenty in the index make 23 candidates, more than the menu offers.
    const auto preset = writePreset (*target, "Lead", {}, { "one", "two", "three" });
    std::vector<bank::BankIndex::Entry> entries;
    for (int i = 0; i < 20; ++i)
        entries.push_back (
            makeEntry (bankFile ("p" + juce::String (i) + ".T618Preset"), {}, { "tag" + juce::String (i) }));
    browser->installIndex (browser->getIndex().getFingerprint(), makeIndex (entries),
                           browser->getIndex().getGeneration());

    InlineMenu::Page rows;
    juce::StringArray offered;
    browser->getTags().buildTagMenu (preset, rows, offered);
    EXPECT_EQ (offered.size(), TagEditor::maxMenuRows);
    // The count covers the tags of the index alone: 20, not 23, as the preset's own three are in
    // none of its rows.
    EXPECT_EQ (rows.back().text, "More tags... (20 in the bank)");
    EXPECT_EQ (rows.back().id, TagEditor::menuEditId);
}

TEST_F (BrowserTags, WithoutAnIndexOnlyTheOwnTagsCountedZero)
{
    const auto preset = writePreset (*target, "Lead", {}, { "Warm" });
    // Without an index the preset's own tags still come from its file, but their count is 0.
    browser->getIndex().forget();
    InlineMenu::Page rows;
    juce::StringArray offered;
    browser->getTags().buildTagMenu (preset, rows, offered);
    EXPECT_EQ (rowTexts (rows), juce::StringArray ({ "Lead - tags", "[x] Warm  (0)", "---", "New tag..." }));

    bankFile ("Broken.T618Preset").replaceWithText ("no preset");
    // The same rows and offered list are passed again, so the call must replace their contents
    // rather than append.
    browser->getTags().buildTagMenu (bankFile ("Broken.T618Preset"), rows, offered);
    EXPECT_EQ (rowTexts (rows), juce::StringArray ({ "Broken - tags", "(could not read that preset)" }));
    EXPECT_FALSE (rows[1].enabled);
}

TEST_F (BrowserTags, ChoosingATagAddsOrRemovesItAndSaysSo)
{
    const auto preset = writePreset (*target, "Lead", {}, { "Warm" });
    // The preset was written after the browser opened, so the lists are read again before its row
    // can be selected.
    browser->rebuildLists();
    browser->getLists().showFolderOf (preset);
    browser->getLists().selectPresetRow (preset);

    browser->getTags().showButtonMenu();
    ASSERT_TRUE (host->menu.isShowing());
    EXPECT_EQ (host->lastAnchor, &browser->getTags().getButton());
    // choose() compares the start of a row's text, so the count behind the tag doesn't matter.
    ASSERT_TRUE (host->choose ("Warm"));
    EXPECT_EQ (message(), "\"Warm\" removed from \"Lead\".");
    // Read back from the file, which shows that the change was saved and not only announced.
    EXPECT_TRUE (readPreset (preset).tags.isEmpty());

    browser->getTags().toggleTag (preset, "Bright");
    EXPECT_EQ (message(), "\"Bright\" added to \"Lead\".");
    EXPECT_EQ (readPreset (preset).tags, juce::StringArray ({ "Bright" }));

    // For this 30-character tag the strip must show validateTag()'s own sentence, with a capital
    // first letter.
    browser->getTags().toggleTag (preset, juce::String::repeatedString ("x", 30));
    EXPECT_EQ (message(), capitalizeFirst (bank::validateTag (juce::String::repeatedString ("x", 30))));
}

TEST_F (BrowserTags, TagsWithoutASelectedPresetSaySo)
{
    // Clears whatever row is selected, so that the button has no preset to work on.
    browser->getLists().getPresetList().deselectAllRows();
    browser->getTags().showButtonMenu();
    EXPECT_EQ (message(), "Select a preset first; TAGS edits the tags of one preset.");
    EXPECT_FALSE (host->menu.isShowing());
}
