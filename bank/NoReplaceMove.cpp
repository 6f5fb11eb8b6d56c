#include "bank/NoReplaceMove.h"

#include "bank/FolderHandle.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace t618::bank
{
namespace
{
constexpr unsigned int kRenameNoReplace = 1; // RENAME_NOREPLACE
constexpr mode_t kClaimFolderMode = 0700;

int systemNoReplaceRename (int fromFolder, const char* from, int toFolder, const char* to)
{
    return (int) ::syscall (SYS_renameat2, fromFolder, from, toFolder, to, kRenameNoReplace);
}

std::atomic<NoReplaceRenameCall> noReplaceRename { &systemNoReplaceRename };

bool nameIsTaken (int folder, const char* name)
{
    struct stat info;
    return ::fstatat (folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

MoveOutcome outcomeOfError (int error, int fromFolder, const char* source)
{
    if (error == EEXIST || error == ENOTEMPTY)
        return MoveOutcome::targetTaken;

    if (error == ENOENT && ! nameIsTaken (fromFolder, source))
        return MoveOutcome::sourceMissing;

    return MoveOutcome::failed;
}

// Without the no-replace rename: a hard link never replaces, so a file moves by a
// second name and the removal of the first.
MoveOutcome moveFileByLink (int fromFolder, const char* from, int toFolder, const char* to)
{
    if (::linkat (fromFolder, from, toFolder, to, 0) != 0)
        return outcomeOfError (errno, fromFolder, from);

    if (::unlinkat (fromFolder, from, 0) != 0)
    {
        const auto error = errno;
        ::unlinkat (toFolder, to, 0);
        return outcomeOfError (error, fromFolder, from);
    }

    return MoveOutcome::moved;
}

// Without the no-replace rename: mkdir never replaces, so the target name is claimed
// with an empty folder first; a rename replaces an empty folder and nothing else, so
// whatever another program puts there meanwhile makes the rename fail instead.
MoveOutcome moveFolderOntoClaim (int fromFolder, const char* from, int toFolder, const char* to)
{
    if (::mkdirat (toFolder, to, kClaimFolderMode) != 0)
        return outcomeOfError (errno, fromFolder, from);

    if (::renameat (fromFolder, from, toFolder, to) != 0)
    {
        const auto error = errno;
        ::unlinkat (toFolder, to, AT_REMOVEDIR); // only ever removes our own claim while it is empty
        return outcomeOfError (error, fromFolder, from);
    }

    return MoveOutcome::moved;
}

MoveOutcome moveBetween (const FolderHandle& from, const FolderHandle& to)
{
    if (! from.isOpen() || ! to.isOpen())
        return from.getStatus() == FolderHandle::Status::missing ? MoveOutcome::sourceMissing : MoveOutcome::failed;

    const auto outcome =
        renameAtWithoutReplacing (from.descriptor(), from.entryName(), to.descriptor(), to.entryName());

    if (outcome == MoveOutcome::moved)
    {
        // The move lasts through a power cut once both folders' entries are on the disk.
        to.sync();
        from.sync();
    }

    return outcome;
}
} // namespace

MoveOutcome renameAtWithoutReplacing (int fromFolder, const char* from, int toFolder, const char* to)
{
    if (noReplaceRename.load() (fromFolder, from, toFolder, to) == 0)
        return MoveOutcome::moved;

    const auto error = errno;
    if (error != EINVAL && error != ENOSYS)
        return outcomeOfError (error, fromFolder, from);

    struct stat info;
    if (::fstatat (fromFolder, from, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return outcomeOfError (errno, fromFolder, from);

    return S_ISDIR (info.st_mode) ? moveFolderOntoClaim (fromFolder, from, toFolder, to)
                                  : moveFileByLink (fromFolder, from, toFolder, to);
}

MoveOutcome renameWithoutReplacing (const juce::File& source, const juce::File& target)
{
    if (source == juce::File() || target == juce::File())
        return MoveOutcome::failed;

    return moveBetween (FolderHandle::openParentOf (source, false), FolderHandle::openParentOf (target, false));
}

bool moveWithoutReplacing (const juce::File& source, const juce::File& target)
{
    if (source.getFullPathName() == target.getFullPathName())
        return true;

    if (source == juce::File() || target == juce::File())
        return false;

    const auto from = FolderHandle::openParentOf (source, false);
    const auto to = FolderHandle::openParentOf (target, false);

    if (to.isOpen() && nameIsTaken (to.descriptor(), to.entryName()))
        return false;

    return moveBetween (from, to) == MoveOutcome::moved;
}

NoReplaceRenameCall setNoReplaceRenameCall (NoReplaceRenameCall call)
{
    return noReplaceRename.exchange (call != nullptr ? call : &systemNoReplaceRename);
}
} // namespace t618::bank
