// Opening a bank folder once, part by part from the bank root, for the writer and the
// moves to act in: links inside the bank are followed by their text, links that lead
// out of it (or nowhere, or round in circles) are refused, and nothing is ever made
// outside the bank on the way.

#include "WriterTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <sys/stat.h>

using namespace t618::bank;

namespace
{
using Status = FolderHandle::Status;

struct HandleCase
{
    const char* name;
    const char* path; // below the scratch folder
    bool createMissing;
    Status expected;
    const char* opens; // the real folder it opens, below the scratch folder
};

[[maybe_unused]] void PrintTo (const HandleCase& c, std::ostream* os)
{
    *os << c.path;
}

const HandleCase handleCases[] = {
    { "plain", "Real/Inner", false, Status::open, "Real/Inner" },
    { "absolute_link_inside", "AbsInside/Inner", false, Status::open, "Real/Inner" },
    { "relative_link_inside", "RelInside/Inner", false, Status::open, "Real/Inner" },
    { "relative_link_up_and_back", "UpInside/Inner", false, Status::open, "Real/Inner" },
    { "link_to_a_link", "Chain/Inner", false, Status::open, "Real/Inner" },
    { "up_from_a_link_destination", "Twisted", false, Status::open, "Real/Inner2" }, // as the system resolves it
    { "made_below_a_link_inside", "AbsInside/Made", true, Status::open, "Real/Made" },
    { "made_when_missing", "New/Deeper", true, Status::open, "New/Deeper" },
    { "missing", "Missing/Deeper", false, Status::missing, "" },
    { "absolute_link_out", "AbsOut", false, Status::outsideBank, "" },
    { "nothing_made_through_a_link_out", "AbsOut/Made", true, Status::outsideBank, "" },
    { "relative_link_above_the_bank", "RelOut/Made", true, Status::outsideBank, "" },
    { "link_in_a_circle", "Loop1/Made", true, Status::failed, "" },
    { "dangling_link_target_never_made", "Dangling/Made", true, Status::missing, "" },
    { "file_in_the_way", "File.txt/Made", true, Status::failed, "" },
};

bool sameFolder (int fd, const juce::File& folder)
{
    struct stat opened, expected;
    return ::fstat (fd, &opened) == 0 && ::stat (folder.getFullPathName().toRawUTF8(), &expected) == 0
           && opened.st_dev == expected.st_dev && opened.st_ino == expected.st_ino;
}

int openDescriptors()
{
    return juce::File ("/proc/self/fd").getNumberOfChildFiles (juce::File::findFilesAndDirectories);
}

void link (const juce::File& at, const juce::String& text)
{
    ASSERT_EQ (::symlink (text.toRawUTF8(), at.getFullPathName().toRawUTF8()), 0) << at.getFullPathName();
}
} // namespace

class FolderHandleOpening : public ::testing::TestWithParam<HandleCase>
{
protected:
    void SetUp() override
    {
        (scratch / "Real/Inner").createDirectory();
        (scratch / "Real/Inner2").createDirectory();
        (scratch / "File.txt").replaceWithText ("x");
        link (scratch / "AbsInside", (scratch / "Real").getFullPathName());
        link (scratch / "RelInside", "Real");
        link (scratch / "UpInside", "../" + scratch.folder.getFileName() + "/./Real");
        link (scratch / "Chain", "AbsInside");
        link (scratch / "Hop", "Real/Inner");
        link (scratch / "Twisted", "Hop/../Inner2");
        link (scratch / "AbsOut", outside.folder.getFullPathName());
        link (scratch / "RelOut", "../../../../../../..");
        link (scratch / "Loop1", "Loop2");
        link (scratch / "Loop2", "Loop1");
        link (scratch / "Dangling", (scratch / "Nowhere").getFullPathName());
    }

    const writertest::BankScratch scratch;
    const banktest::TempFolder outside;
};

TEST_P (FolderHandleOpening, OpensOnlyFoldersInsideTheBank)
{
    const auto& c = GetParam();
    const auto descriptorsBefore = openDescriptors();
    {
        const auto handle = FolderHandle::open (scratch / c.path, c.createMissing);

        EXPECT_EQ (handle.getStatus(), c.expected);
        EXPECT_EQ (handle.isOpen(), c.expected == Status::open);
        if (handle.isOpen())
        {
            EXPECT_TRUE (sameFolder (handle.descriptor(), scratch / c.opens));
        }
    }
    EXPECT_EQ (openDescriptors(), descriptorsBefore) << "every folder opened on the way is closed";

    EXPECT_FALSE ((scratch / "Nowhere").exists());
    EXPECT_EQ (outside.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
}

INSTANTIATE_TEST_SUITE_P (Table, FolderHandleOpening, ::testing::ValuesIn (handleCases),
                          [] (const auto& test) { return std::string (test.param.name); });

// The item's own name is kept for acting on it in its folder; folders outside the
// bank are opened by their path.
TEST (FolderHandle, OpensTheParentOfAnItem)
{
    const banktest::TempFolder outside;
    (outside / "Sub").createDirectory();

    const auto handle = FolderHandle::openParentOf (outside / "Sub/Item.T618Preset", false);
    ASSERT_TRUE (handle.isOpen());
    EXPECT_STREQ (handle.entryName(), "Item.T618Preset");
    EXPECT_TRUE (sameFolder (handle.descriptor(), outside / "Sub"));

    EXPECT_EQ (FolderHandle::open (outside / "Missing", false).getStatus(), FolderHandle::Status::missing);
    EXPECT_FALSE (FolderHandle::open (juce::File(), true).isOpen());
}

// NEW FOLDER makes its folder in the bank the same way: never through a link out.
TEST (FolderHandle, NewBankFoldersAreNeverMadeThroughALinkOut)
{
    const writertest::BankScratch scratch;
    const banktest::TempFolder outside;
    ASSERT_TRUE (banktest::makeSymbolicLink (scratch / "Out", outside.folder));

    const auto refused = ensureFolderExists (scratch / "Out/New");
    EXPECT_TRUE (refused.failed());
    EXPECT_EQ (refused.getErrorMessage(), "A folder on the way leads out of the preset bank through a link");
    EXPECT_FALSE ((outside / "New").exists());

    EXPECT_TRUE (ensureFolderExists (scratch / "In/New").wasOk());
    EXPECT_TRUE ((scratch / "In/New").isDirectory());

    (scratch / "File.txt").replaceWithText ("x");
    const auto blocked = ensureFolderExists (scratch / "File.txt/New");
    EXPECT_TRUE (blocked.failed());
    EXPECT_EQ (blocked.getErrorMessage(), juce::String (std::strerror (ENOTDIR)));
}
