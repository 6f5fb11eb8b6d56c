/*
 * Pins down two orders of preset files: the bank order, which compares paths folder by folder, and
 * the order of index rows, which compares whole paths. The bank cases turn relative paths into
 * files under a made-up base, sort them in place and turn them back into text. No case creates a
 * file on disk.
 */
#include "bank/BankOrder.h"
#include "BankTestSupport.h"

#include <gtest/gtest.h>

using namespace t618::bank;

namespace
{
juce::Array<juce::File> filesIn (const juce::File& base, const juce::StringArray& paths)
{
    juce::Array<juce::File> files;
    for (const auto& path : paths)
        files.add (base.getChildFile (path));
    return files;
}
} // namespace

TEST (BankOrder, SortsInBankOrder)
{
    const juce::File base ("/bank");
    const struct
    {
        juce::StringArray input, sorted;
    } cases[] = {
        { { "Pad 2", "pad 10", "Pad 1" }, { "Pad 1", "Pad 2", "pad 10" } },
        { { "Pads 2/a", "Pads/b", "Pads" }, { "Pads", "Pads/b", "Pads 2/a" } }, // a folder right before its contents
        { { "b/c/d", "b", "a/z", "b/c" }, { "a/z", "b", "b/c", "b/c/d" } },
        { { "Zeta", "alpha", "Beta" }, { "alpha", "Beta", "Zeta" } },
        { { "x9", "x10", "x09b" }, { "x09b", "x9", "x10" } },
    };

    for (const auto& c : cases)
    {
        auto files = filesIn (base, c.input);
        sortInBankOrder (files);
        EXPECT_EQ (banktest::relativePaths (files, base).joinIntoString (" | "), c.sorted.joinIntoString (" | "));
    }
}

TEST (BankOrder, ComparesPartByPart)
{
    const juce::File base ("/bank");
    // Compared as whole text the result would turn round, as the space in "Pads 2" sorts before
    // the slash in "Pads/x"; part by part, "Pads" is the shorter name and comes first.
    EXPECT_LT (compareBankOrder (base.getChildFile ("Pads/x"), base.getChildFile ("Pads 2/a")), 0);
    EXPECT_LT (compareBankOrder (base.getChildFile ("a"), base.getChildFile ("a/b")), 0);
    EXPECT_GT (compareBankOrder (base.getChildFile ("a/b"), base.getChildFile ("a")), 0);
    // Names that differ only in letter case tie, so this comparison alone gives such files no
    // fixed order.
    EXPECT_EQ (compareBankOrder (base.getChildFile ("Pad"), base.getChildFile ("PAD")), 0);
    EXPECT_EQ (compareBankOrder (base, base), 0);
    EXPECT_LT (compareBankOrder (base.getChildFile ("a-b"), base.getChildFile ("aab")), 0); // punctuation first
}

TEST (BankOrder, IndexRowsCompareWholePaths)
{
    std::vector<BankIndex::Entry> rows;
    for (const auto* path : { "/bank/Pads/b", "/bank/Pads 2/a", "/bank/pad 10", "/bank/Pad 2" })
    {
        BankIndex::Entry row;
        row.file = juce::File (path);
        rows.push_back (row);
    }

    // The two "Pads" rows first differ right after "Pads", where a space meets a slash, and the
    // space sorts lower.
    sortIndexEntries (rows);

    juce::StringArray sorted;
    for (const auto& row : rows)
        sorted.add (row.file.getFullPathName());

    // Unlike the bank order, the rows under "Pads 2" come before those under "Pads".
    EXPECT_EQ (sorted, juce::StringArray ("/bank/Pad 2", "/bank/pad 10", "/bank/Pads 2/a", "/bank/Pads/b"));
}
