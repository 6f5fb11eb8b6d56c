#include "bank/NoReplaceMove.h"

#include "bank/BankPaths.h"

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

int systemNoReplaceRename (const char* from, const char* to)
{
    return (int) ::syscall (SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, kRenameNoReplace);
}

std::atomic<NoReplaceRenameCall> noReplaceRename { &systemNoReplaceRename };

bool pathIsTaken (const char* path)
{
    struct stat info;
    return ::lstat (path, &info) == 0 || errno != ENOENT;
}

MoveOutcome outcomeOfError (int error, const char* source)
{
    if (error == EEXIST || error == ENOTEMPTY)
        return MoveOutcome::targetTaken;

    if (error == ENOENT && ! pathIsTaken (source))
        return MoveOutcome::sourceMissing;

    return MoveOutcome::failed;
}

// Without the no-replace rename: link() never replaces, so a file moves by a second
// name and the removal of the first.
MoveOutcome moveFileByLink (const char* from, const char* to)
{
    if (::link (from, to) != 0)
        return outcomeOfError (errno, from);

    if (::unlink (from) != 0)
    {
        const auto error = errno;
        ::unlink (to);
        return outcomeOfError (error, from);
    }

    return MoveOutcome::moved;
}

// Without the no-replace rename: mkdir() never replaces, so the target name is claimed
// with an empty folder first; a rename replaces an empty folder and nothing else, so
// whatever another program puts there meanwhile makes the rename fail instead.
MoveOutcome moveFolderOntoClaim (const char* from, const char* to)
{
    if (::mkdir (to, 0700) != 0)
        return outcomeOfError (errno, from);

    if (std::rename (from, to) != 0)
    {
        const auto error = errno;
        ::rmdir (to); // only ever removes our own claim while it is empty
        return outcomeOfError (error, from);
    }

    return MoveOutcome::moved;
}
} // namespace

MoveOutcome renameWithoutReplacing (const juce::File& source, const juce::File& target)
{
    const auto from = source.getFullPathName();
    const auto to = target.getFullPathName();
    const auto* fromPath = from.toRawUTF8();
    const auto* toPath = to.toRawUTF8();

    if (noReplaceRename.load() (fromPath, toPath) == 0)
        return MoveOutcome::moved;

    const auto error = errno;
    if (error != EINVAL && error != ENOSYS)
        return outcomeOfError (error, fromPath);

    struct stat info;
    if (::lstat (fromPath, &info) != 0)
        return outcomeOfError (errno, fromPath);

    return S_ISDIR (info.st_mode) ? moveFolderOntoClaim (fromPath, toPath) : moveFileByLink (fromPath, toPath);
}

bool moveWithoutReplacing (const juce::File& source, const juce::File& target)
{
    if (source.getFullPathName() == target.getFullPathName())
        return true;

    if (source == juce::File() || target == juce::File() || pathIsTaken (target.getFullPathName().toRawUTF8()))
        return false;

    if (! resolvesInsideBank (target))
        return false;

    return renameWithoutReplacing (source, target) == MoveOutcome::moved;
}

NoReplaceRenameCall setNoReplaceRenameCall (NoReplaceRenameCall call)
{
    return noReplaceRename.exchange (call != nullptr ? call : &systemNoReplaceRename);
}
} // namespace t618::bank
