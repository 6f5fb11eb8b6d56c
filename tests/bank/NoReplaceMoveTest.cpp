#include "bank/NoReplaceMove.h"
#include "BankTestSupport.h"
#include "bank/BankPaths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace t618::bank;

namespace
{
void makeFile (const juce::File& file, const char* text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text);
}

// Touches nothing on disk, so whatever the move achieves under this call comes from its fallback.
// Linux gives EINVAL where the file system does not support the flag, and ENOSYS where the kernel
// lacks the call.
int failWithEinval (int, const char*, int, const char*)
{
    errno = EINVAL;
    return -1;
}

int failWithEnosys (int, const char*, int, const char*)
{
    errno = ENOSYS;
    return -1;
}

// Another program takes the target name just before the call, which then reports the
// no-replace rename as unsupported: the fallback must still not replace.
int raceThenEinval (int, const char*, int toFolder, const char* to)
{
    // O_EXCL makes the open fail if the name exists, so an earlier file is not overwritten with
    // "racer".
    const int fd = ::openat (toFolder, to, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0)
    {
        ::write (fd, "racer", 5);
        ::close (fd);
    }
    // Set last, because the calls above may change errno themselves.
    errno = EINVAL;
    return -1;
}

// The racing folder holds a file, since a plain rename may replace an empty folder but not a
// filled one.
int raceFolderThenEnosys (int, const char*, int toFolder, const char* to)
{
    ::mkdirat (toFolder, to, 0700);
    ::close (::openat (toFolder, (std::string (to) + "/racer.txt").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600));
    errno = ENOSYS;
    return -1;
}

// The target appears between the check and the call: the no-replace rename refuses it.
int raceThenSystemCall (int fromFolder, const char* from, int toFolder, const char* to)
{
    ::close (::openat (toFolder, to, O_WRONLY | O_CREAT | O_EXCL, 0600));
    constexpr unsigned int renameNoReplace = 1;
    return (int) ::syscall (SYS_renameat2, fromFolder, from, toFolder, to, renameNoReplace);
}

/** Installs a rename call for the life of the object. */
struct RenameShim
{
    // The destructor sets null rather than an earlier call, so shims must not be nested: the end
    // of the inner one would also remove the outer one.
    explicit RenameShim (NoReplaceRenameCall call) { setNoReplaceRenameCall (call); }
    ~RenameShim() { setNoReplaceRenameCall (nullptr); }
};

struct Tree
{
    // Must stay the first member: the two paths below are built from it, and members are
    // initialised in order of declaration.
    banktest::TempFolder temp;
    juce::File file = temp / "Warm.T618Preset";
    juce::File folder = temp / "Pads";

    Tree()
    {
        makeFile (file, "warm");
        makeFile (folder.getChildFile ("Sub/Inner.T618Preset"), "inner");
    }
};

void expectMovesWithoutReplacing()
{
    // The moves further down use up both sources, so the refusals are tried first.
    Tree tree;

    // Onto existing files and folders: false, both stay as they were.
    makeFile (tree.temp / "Cold.T618Preset", "cold");
    (tree.temp / "Keys").createDirectory();
    EXPECT_FALSE (moveWithoutReplacing (tree.file, tree.temp / "Cold.T618Preset"));
    EXPECT_FALSE (moveWithoutReplacing (tree.file, tree.temp / "Keys"));
    // Keys is empty here, and a plain rename would replace an empty folder with another folder
    // without an error.
    EXPECT_FALSE (moveWithoutReplacing (tree.folder, tree.temp / "Keys"));
    EXPECT_FALSE (moveWithoutReplacing (tree.folder, tree.temp / "Cold.T618Preset"));
    EXPECT_EQ ((tree.temp / "Cold.T618Preset").loadFileAsString(), "cold");
    EXPECT_EQ (tree.file.loadFileAsString(), "warm");
    EXPECT_TRUE ((tree.temp / "Keys").isDirectory());
    EXPECT_EQ (tree.folder.getChildFile ("Sub/Inner.T618Preset").loadFileAsString(), "inner");

    // Onto itself: true without touching anything.
    EXPECT_TRUE (moveWithoutReplacing (tree.file, tree.file));

    // To free names: files and whole folders move.
    EXPECT_TRUE (moveWithoutReplacing (tree.file, tree.temp / "Keys/Warm 2.T618Preset"));
    EXPECT_FALSE (tree.file.exists());
    EXPECT_EQ ((tree.temp / "Keys/Warm 2.T618Preset").loadFileAsString(), "warm");

    EXPECT_TRUE (moveWithoutReplacing (tree.folder, tree.temp / "Keys/Pads"));
    EXPECT_FALSE (tree.folder.exists());
    EXPECT_EQ ((tree.temp / "Keys/Pads/Sub/Inner.T618Preset").loadFileAsString(), "inner");

    // Nothing to move.
    EXPECT_FALSE (moveWithoutReplacing (tree.temp / "missing", tree.temp / "elsewhere"));
    EXPECT_FALSE ((tree.temp / "elsewhere").exists());
}
} // namespace

TEST (NoReplaceMove, WithTheNoReplaceRename)
{
    expectMovesWithoutReplacing();
}

TEST (NoReplaceMove, WhereTheNoReplaceRenameIsRefusedAsInvalid)
{
    const RenameShim shim (&failWithEinval);
    expectMovesWithoutReplacing();
}

TEST (NoReplaceMove, WhereTheKernelHasNoNoReplaceRename)
{
    const RenameShim shim (&failWithEnosys);
    expectMovesWithoutReplacing();
}

TEST (NoReplaceMove, ARacingTargetIsNeverReplaced)
{
    Tree tree;
    const auto target = tree.temp / "Racer.T618Preset";

    {
        const RenameShim shim (&raceThenEinval);
        EXPECT_EQ (renameWithoutReplacing (tree.file, target), MoveOutcome::targetTaken);
        EXPECT_EQ (target.loadFileAsString(), "racer");
        EXPECT_EQ (tree.file.loadFileAsString(), "warm");
    }

    {
        const auto folderTarget = tree.temp / "RacerFolder";
        const RenameShim shim (&raceFolderThenEnosys);
        // Accepts any outcome but a move; the two checks below show that both folders kept their
        // contents.
        EXPECT_NE (renameWithoutReplacing (tree.folder, folderTarget), MoveOutcome::moved);
        EXPECT_TRUE (folderTarget.getChildFile ("racer.txt").existsAsFile());
        EXPECT_TRUE (tree.folder.getChildFile ("Sub/Inner.T618Preset").existsAsFile());
    }

    target.deleteFile();
    {
        const RenameShim shim (&raceThenSystemCall);
        EXPECT_FALSE (moveWithoutReplacing (tree.file, target));
        // The racing file is empty and the source holds four bytes, so a replaced target would
        // have size 4.
        EXPECT_EQ (target.getSize(), 0);
        EXPECT_EQ (tree.file.loadFileAsString(), "warm");
    }
}

TEST (NoReplaceMove, OutcomesOfTheLowLevelMove)
{
    Tree tree;
    EXPECT_EQ (renameWithoutReplacing (tree.temp / "missing", tree.temp / "x"), MoveOutcome::sourceMissing);
    EXPECT_EQ (renameWithoutReplacing (tree.file, tree.folder), MoveOutcome::targetTaken);
    EXPECT_EQ (renameWithoutReplacing (tree.file, tree.temp / "no/such/folder/x"), MoveOutcome::failed);
    // Comes last because it takes away the source that the refusals above need.
    EXPECT_EQ (renameWithoutReplacing (tree.file, tree.temp / "Moved"), MoveOutcome::moved);
}

TEST (NoReplaceMove, NeverThroughAFolderLinkOutOfTheBank)
{
    banktest::TempFolder elsewhere;
    const auto root = getBankRoot();
    makeFile (root.getChildFile ("Warm.T618Preset"), "warm");
    ASSERT_TRUE (banktest::makeSymbolicLink (root.getChildFile ("evil"), elsewhere.folder));

    EXPECT_FALSE (
        moveWithoutReplacing (root.getChildFile ("Warm.T618Preset"), root.getChildFile ("evil/Warm.T618Preset")));
    EXPECT_FALSE ((elsewhere / "Warm.T618Preset").exists());
    EXPECT_TRUE (root.getChildFile ("Warm.T618Preset").existsAsFile());

    // The same source then moves into a real folder, which shows that the link caused the refusal.
    root.getChildFile ("Keys").createDirectory();
    EXPECT_TRUE (
        moveWithoutReplacing (root.getChildFile ("Warm.T618Preset"), root.getChildFile ("Keys/Warm.T618Preset")));
}
