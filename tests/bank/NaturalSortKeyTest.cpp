// The sort keys made once per path order every pair exactly as the comparisons they
// replace (compareBankOrder, and compareNatural over whole paths for the index), over
// names of every kind a bank holds, in the plain and the UTF-8 character locale (the
// framework folds case and classes characters through the C library's locale).

#include "bank/NaturalSortKey.h"
#include "bank/BankOrder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <random>
#include <string>
#include <vector>

using namespace t618::bank;

namespace
{
/** Pieces of names: letter case, digits with and without leading zeros, white space
    of several kinds and lengths, punctuation, accents and other scripts, and bytes
    that are no UTF-8. Of those, only forms a juce::String holds without reading past
    its buffer (an overlong form or a zero byte it does not), that its calls step
    through alike (a lone byte right after a character of several bytes is part of
    that character to length() but not to the decoder, so it follows a plain letter
    here), and whose old comparison is an order: a lone byte read as zero or as a
    digit makes "a" equal to "a<byte>" while "a" < "a b" < "a<byte>", which no sort
    can follow. */
const char* const kPieces[] = {
    "Pad",
    "pad",
    "PAD",
    "Pads",
    "pads",
    "Warm",
    "warm pad",
    "a",
    "A",
    "b",
    "Z",
    "z",
    "x",
    "Bass",
    "0",
    "00",
    "007",
    "01",
    "1",
    "2",
    "9",
    "09",
    "10",
    "010",
    "99",
    "100",
    "1000",
    "12345678901234567890",
    "3.5",
    "1e3",
    " ",
    "  ",
    "\t",
    " \t ",
    "\n",
    "-",
    "_",
    ".",
    ",",
    "(",
    ")",
    "#",
    "&",
    "~",
    "'",
    "+",
    "@",
    "\xc3\xa9",
    "\xc3\x89",
    "e",
    "E",
    "\xc3\x9f",
    "SS",
    "ss",
    "\xc4\xb0",
    "\xc4\xb1",
    "i",
    "I",
    "\xc3\xb1",
    "\xc3\x91",
    "\xc3\xa6",
    "\xc3\x86",
    "\xe6\x97\xa5\xe6\x9c\xac",
    "\xce\xa9",
    "\xcf\x89",
    "\xef\xbc\x91",
    "\xd9\xa3",
    "\xe2\x80\x83",
    "\xc2\xa0",
    "\xf0\x9f\x8e\x9b",
    "\xe2\x80\x94",
    "x\xbf",
    "a\xa0",
    "b\x89",
    "c\xaf",
    "d\x81",
    "\xed\xa0\x80",
    "\xf4\x90\x80\x80",
    "\xf7\xbf\xbf\xbf",
};
constexpr int kPieceCount = (int) (sizeof (kPieces) / sizeof (kPieces[0]));

/** Names of one to four pieces, every piece alone first, then seeded random ones. */
std::vector<juce::String> variedNames (int count)
{
    std::vector<juce::String> names;
    for (const auto* piece : kPieces)
        names.push_back (juce::String (juce::CharPointer_UTF8 (piece)));

    std::mt19937 random (48);
    std::uniform_int_distribution<int> pieceOf (0, kPieceCount - 1), lengthOf (1, 4);
    while ((int) names.size() < count)
    {
        std::string name;
        for (int n = lengthOf (random); --n >= 0;)
            name += kPieces[pieceOf (random)];
        names.push_back (juce::String (juce::CharPointer_UTF8 (name.c_str())));
    }
    return names;
}

/** Bank paths of one to three of those names as parts, some sharing their folders. */
std::vector<juce::File> variedPaths (const std::vector<juce::String>& names, int count)
{
    std::mt19937 random (7);
    std::uniform_int_distribution<size_t> nameOf (0, names.size() - 1);
    std::uniform_int_distribution<int> depthOf (1, 3);
    std::vector<juce::File> paths;
    while ((int) paths.size() < count)
    {
        auto file = juce::File ("/bank");
        for (int n = depthOf (random); --n >= 0;)
            file = file.getChildFile (names[nameOf (random)]);
        paths.push_back (file);
    }
    return paths;
}

int signOf (int value)
{
    return (value > 0) - (value < 0);
}

int signOf (const std::string& a, const std::string& b)
{
    return signOf (a.compare (b));
}

class NaturalSortKeys : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        previous = std::setlocale (LC_CTYPE, nullptr);
        if (std::setlocale (LC_CTYPE, GetParam()) == nullptr)
            GTEST_SKIP() << "no locale " << GetParam();
    }

    void TearDown() override { std::setlocale (LC_CTYPE, previous.c_str()); }

    std::string previous;
};
} // namespace

TEST_P (NaturalSortKeys, TextKeysCompareAsTheNaturalComparisonDoes)
{
    const auto names = variedNames (700);
    std::vector<std::string> keys;
    for (const auto& name : names)
        keys.push_back (NaturalSortKey::ofText (name));

    int differing = 0;
    for (size_t a = 0; a < names.size(); ++a)
        for (size_t b = 0; b < names.size(); ++b)
        {
            const auto expected = signOf (names[a].compareNatural (names[b], false));
            if (signOf (keys[a], keys[b]) != expected && ++differing <= 5)
                ADD_FAILURE() << "\"" << names[a] << "\" against \"" << names[b] << "\": " << expected;
        }
    EXPECT_EQ (differing, 0);
}

TEST_P (NaturalSortKeys, PathKeysCompareAsTheBankOrderDoes)
{
    const auto paths = variedPaths (variedNames (400), 700);
    std::vector<std::string> keys;
    for (const auto& path : paths)
        keys.push_back (NaturalSortKey::ofBankPath (path.getFullPathName()));

    int differing = 0;
    for (size_t a = 0; a < paths.size(); ++a)
        for (size_t b = 0; b < paths.size(); ++b)
        {
            const auto expected = signOf (compareBankOrder (paths[a], paths[b]));
            if (signOf (keys[a], keys[b]) != expected && ++differing <= 5)
                ADD_FAILURE() << "\"" << paths[a].getFullPathName() << "\" against \"" << paths[b].getFullPathName()
                              << "\": " << expected;
        }
    EXPECT_EQ (differing, 0);
}

TEST_P (NaturalSortKeys, SortsGiveTheOrderOfTheComparisonsItemForItem)
{
    const auto paths = variedPaths (variedNames (400), 3000);

    juce::Array<juce::File> files, expectedFiles;
    std::vector<BankIndex::Entry> rows, expectedRows;
    for (const auto& path : paths)
    {
        files.add (path);
        BankIndex::Entry row;
        row.file = path;
        row.modificationTime = (juce::int64) rows.size(); // tells equal paths apart
        rows.push_back (row);
    }
    expectedFiles = files;
    expectedRows = rows;

    std::stable_sort (expectedFiles.begin(), expectedFiles.end(),
                      [] (const juce::File& a, const juce::File& b) { return compareBankOrder (a, b) < 0; });
    std::stable_sort (expectedRows.begin(), expectedRows.end(), comesBeforeInIndex);
    sortInBankOrder (files);
    sortIndexEntries (rows);

    ASSERT_EQ (files.size(), expectedFiles.size());
    for (int i = 0; i < files.size(); ++i)
        ASSERT_EQ (files[i].getFullPathName(), expectedFiles[i].getFullPathName()) << "at " << i;
    ASSERT_EQ (rows.size(), expectedRows.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        ASSERT_EQ (rows[i].file.getFullPathName(), expectedRows[i].file.getFullPathName()) << "at " << i;
        ASSERT_EQ (rows[i].modificationTime, expectedRows[i].modificationTime) << "equal rows keep their order";
    }
}

TEST (NaturalSortKey, KeepsTheOrdersFilesRelyOn)
{
    // Natural digits, case ignored, punctuation first, white space below characters,
    // a folder before its contents and before a longer sibling.
    const auto before = [] (const char* a, const char* b)
    { return NaturalSortKey::ofBankPath (a) < NaturalSortKey::ofBankPath (b); };
    EXPECT_TRUE (before ("/b/Pad 2", "/b/pad 10"));
    EXPECT_TRUE (before ("/b/x09b", "/b/x9"));
    EXPECT_TRUE (before ("/b/a-b", "/b/aab"));
    EXPECT_TRUE (before ("/b/Pads/z", "/b/Pads 2/a"));
    EXPECT_TRUE (before ("/b/Pads", "/b/Pads/a"));
    EXPECT_EQ (NaturalSortKey::ofBankPath ("/b/Pad"), NaturalSortKey::ofBankPath ("/b/PAD"));
    EXPECT_TRUE (NaturalSortKey::ofText ("/b/Pads 2/a") < NaturalSortKey::ofText ("/b/Pads/z"));
}

INSTANTIATE_TEST_SUITE_P (Locales, NaturalSortKeys, ::testing::Values ("C", "C.UTF-8"),
                          [] (const auto& locale) { return std::string (locale.param[1] == 0 ? "Plain" : "Utf8"); });
