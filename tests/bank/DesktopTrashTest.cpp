/*
 * Checks moving presets and folders into a desktop trash, which keeps an item under "files" and a
 * matching .trashinfo record under "info". Most tests pass moveToTrashFolder a trash inside a
 * temporary folder and a fixed deletion time, then compare the outcome, the names on disk and the
 * contents. The last test goes through moveToTrash and the desktop's own trash folder instead. The
 * cases where the move does not succeed also look into "info", because a record left there would
 * describe an item that never arrived.
 */
#include "bank/DesktopTrash.h"
#include "BankTestSupport.h"
#include "bank/BankPaths.h"
#include "bank/NoReplaceMove.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace t618::bank;

namespace
{
// Creates the parent folder first so that nested paths can be given. Results are not checked here;
// a failure shows in the expectations that follow.
void makeFile (const juce::File& file, const char* text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text);
}

// Permission bits without the file type. lstat reports a link itself rather than its target, and
// the -1 for a missing path can match no expected mode.
int modeOf (const juce::File& file)
{
    struct stat info;
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 07777) : -1;
}

juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());
    // Directory iteration has no fixed order, so names are sorted, case-sensitively, before they
    // are compared.
    names.sort (false);
    return names;
}

std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block.toString().toStdString();
}

// juce::Time counts months from 0, so 2 is March. A fixed time keeps the DeletionDate line
// predictable.
const juce::Time kDeletion (2024, 2, 5, 9, 7, 2, 0, true); // 5 March 2024, 09:07:02 local time

// The source vanishes just as it is moved.
int vanishThenFail (int fromFolder, const char* from, int, const char*)
{
    ::unlinkat (fromFolder, from, 0);
    // Set after unlinkat, which may change errno itself; the mover has to see ENOENT as the reason
    // of the failed rename.
    errno = ENOENT;
    return -1;
}
} // namespace

TEST (DesktopTrash, TheTrashFolderFollowsTheDesktopDataFolder)
{
    EXPECT_EQ (getDesktopTrashFolder(),
               juce::File (juce::CharPointer_UTF8 (std::getenv ("XDG_DATA_HOME"))).getChildFile ("Trash"));
    // A relative data folder is ignored in favour of .local/share under the home folder, while an
    // absolute one is taken as it is.
    const juce::File home ("/home/someone");
    EXPECT_EQ (findDesktopDataFolderFrom ("relative/share", home), juce::File ("/home/someone/.local/share"));
    EXPECT_EQ (findDesktopDataFolderFrom ("/data", home), juce::File ("/data"));
}

TEST (DesktopTrash, TrashingTheSameNameTwice)
{
    banktest::TempFolder temp;
    const auto trash = temp / "Trash";
    const auto item = temp / "Bank/Warm.T618Preset";

    makeFile (item, "first");
    EXPECT_EQ (moveToTrashFolder (item, trash, kDeletion), TrashOutcome::moved);
    makeFile (item, "second");
    EXPECT_EQ (moveToTrashFolder (item, trash, kDeletion), TrashOutcome::moved);

    EXPECT_FALSE (item.exists());
    // The second item gets ".2" after its whole name, extension included, and the first keeps its
    // place.
    EXPECT_EQ (namesIn (trash.getChildFile ("files")), juce::StringArray ("Warm.T618Preset", "Warm.T618Preset.2"));
    // The record has the item's trash name plus ".trashinfo". The numbered one sorts first because
    // "2" comes before "t".
    EXPECT_EQ (namesIn (trash.getChildFile ("info")),
               juce::StringArray ("Warm.T618Preset.2.trashinfo", "Warm.T618Preset.trashinfo"));
    EXPECT_EQ (trash.getChildFile ("files/Warm.T618Preset").loadFileAsString(), "first");
    EXPECT_EQ (trash.getChildFile ("files/Warm.T618Preset.2").loadFileAsString(), "second");

    EXPECT_EQ (modeOf (trash), 0700);
    EXPECT_EQ (modeOf (trash.getChildFile ("files")), 0700);
    EXPECT_EQ (modeOf (trash.getChildFile ("info")), 0700);
}

TEST (DesktopTrash, TheInformationFileBytesAndMode)
{
    banktest::TempFolder temp;
    const auto trash = temp / "Trash";
    // Mixes characters that must be escaped (space, #, %, and the UTF-8 bytes of two non-ASCII
    // letters) with some that must not (~, _, - and the dot).
    const auto item =
        juce::File (temp.folder.getFullPathName()
                    + juce::String (juce::CharPointer_UTF8 ("/My Bank #1/100% Caf\xc3\xa9 ~x_y-z.\xe2\x82\xac")));
    makeFile (item, "x");

    ASSERT_EQ (moveToTrashFolder (item, trash, kDeletion), TrashOutcome::moved);
    const auto info = trash.getChildFile ("info").getChildFile (item.getFileName() + ".trashinfo");
    // Escaping goes byte by byte, so the two-byte letter becomes %C3%A9, while slashes stay. The
    // temporary folder's path is compared unescaped and so must hold only characters that need no
    // escape.
    EXPECT_EQ (bytesOf (info), "[Trash Info]\nPath=" + temp.folder.getFullPathName().toStdString()
                                   + "/My%20Bank%20%231/100%25%20Caf%C3%A9%20~x_y-z.%E2%82%AC\n"
                                     "DeletionDate=2024-03-05T09:07:02\n");
    EXPECT_EQ (modeOf (info), 0600);
}

TEST (DesktopTrash, NothingThereCreatesNothing)
{
    banktest::TempFolder temp;
    EXPECT_EQ (moveToTrashFolder (temp / "missing", temp / "Trash", kDeletion), TrashOutcome::alreadyGone);
    EXPECT_FALSE ((temp / "Trash").exists());
}

TEST (DesktopTrash, AnItemThatVanishesAsItMovesIsNotReportedAsMoved)
{
    banktest::TempFolder temp;
    const auto item = temp / "Warm.T618Preset";
    makeFile (item, "x");

    setNoReplaceRenameCall (&vanishThenFail);
    EXPECT_EQ (moveToTrashFolder (item, temp / "Trash", kDeletion), TrashOutcome::alreadyGone);
    // Put back with no early exit before it, or the failing call would stay in place for later
    // tests in this process.
    setNoReplaceRenameCall (nullptr);
    EXPECT_TRUE (namesIn (temp / "Trash/info").isEmpty());
}

TEST (DesktopTrash, AllThousandNamesTaken)
{
    banktest::TempFolder temp;
    const auto trash = temp / "Trash";
    const auto item = temp / "Warm.T618Preset";
    makeFile (item, "x");
    trash.getChildFile ("info").createDirectory();
    trash.getChildFile ("files").createDirectory();

    for (int n = 1; n <= 1000; ++n)
    {
        // The first candidate is the plain name, the second ends in ".2" and the last in ".1000",
        // the same numbering the trash uses.
        const auto name = n == 1 ? juce::String ("Warm.T618Preset") : "Warm.T618Preset." + juce::String (n);
        // Half taken by information files, half by items without one.
        if (n % 2 == 0)
            trash.getChildFile ("info").getChildFile (name + ".trashinfo").replaceWithText ("taken");
        else
            trash.getChildFile ("files").getChildFile (name).replaceWithText ("taken");
    }

    EXPECT_EQ (moveToTrashFolder (item, trash, kDeletion), TrashOutcome::failed);
    EXPECT_TRUE (item.existsAsFile());
    // Only the 500 even numbers had a record beforehand. A name such as "Warm.T618Preset.3" has a
    // free record name but a taken item name, so a record made while trying it must be gone again.
    EXPECT_EQ (namesIn (trash.getChildFile ("info")).size(), 500);
}

TEST (DesktopTrash, AnItemOnAnotherFileSystemStays)
{
    banktest::TempFolder temp;
    const juce::File shm ("/dev/shm");
    struct stat homeInfo, shmInfo;
    // The case needs two devices; with both folders on one, the rename would simply succeed.
    if (! shm.isDirectory() || ::stat (temp.folder.getFullPathName().toRawUTF8(), &homeInfo) != 0
        || ::stat ("/dev/shm", &shmInfo) != 0 || homeInfo.st_dev == shmInfo.st_dev)
        GTEST_SKIP() << "no second file system at hand";

    const auto item = shm.getNonexistentChildFile ("t618-trash-test", ".T618Preset");
    item.replaceWithText ("elsewhere");
    const auto trash = temp / "Trash";

    EXPECT_EQ (moveToTrashFolder (item, trash, kDeletion), TrashOutcome::failed);
    EXPECT_EQ (item.loadFileAsString(), "elsewhere");
    EXPECT_TRUE (namesIn (trash.getChildFile ("info")).isEmpty());
    EXPECT_TRUE (namesIn (trash.getChildFile ("files")).isEmpty());
    // This item lies outside the temporary folder, so it is deleted by hand.
    item.deleteFile();
}

TEST (DesktopTrash, AFolderGoesWhole)
{
    banktest::TempFolder temp;
    makeFile (temp / "Bank/Pads/Warm.T618Preset", "warm");
    makeFile (temp / "Bank/Pads/Sub/Deep.T618Preset", "deep");

    ASSERT_EQ (moveToTrash (temp / "Bank/Pads"), TrashOutcome::moved);
    const auto trash = getDesktopTrashFolder();
    EXPECT_FALSE ((temp / "Bank/Pads").exists());
    EXPECT_EQ (trash.getChildFile ("files/Pads/Sub/Deep.T618Preset").loadFileAsString(), "deep");
    // Exact listings hold only if the desktop trash was empty before this test.
    EXPECT_EQ (namesIn (trash.getChildFile ("files")), juce::StringArray ("Pads"));
    EXPECT_EQ (namesIn (trash.getChildFile ("info")), juce::StringArray ("Pads.trashinfo"));
}
