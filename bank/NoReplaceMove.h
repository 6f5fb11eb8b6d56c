#pragma once

#include <juce_core/juce_core.h>

namespace t618::bank
{
/** How a move that never replaces ended. */
enum class MoveOutcome
{
    moved,         // the source now sits at the target path
    targetTaken,   // something already sat at the target path; nothing changed
    sourceMissing, // there was nothing at the source path; nothing changed
    failed         // any other failure; nothing changed
};

/** Renames source (a file or a folder) to target, never replacing what sits there.
    Both folders are opened once (FolderHandle: inside the bank never through a link
    that leads out of it) and the rename is made relative to them. Uses the no-replace
    rename; where the file system or kernel does not offer it, a file moves by a hard
    link and an unlink (the link fails when the target exists), and a folder by
    claiming the target name with an empty folder of its own and renaming onto that (a
    rename replaces only an empty folder). Never copies. After a move both folders are
    synced to the disk. */
MoveOutcome renameWithoutReplacing (const juce::File& source, const juce::File& target);

/** renameWithoutReplacing on names in two open folders. */
MoveOutcome renameAtWithoutReplacing (int fromFolder, const char* from, int toFolder, const char* to);

/** The bank's move: true when the source now sits at the target path (at once when
    both are the same path). False, with nothing changed, when anything exists at the
    target, when a folder on the way to either lies outside the bank through a link,
    or when the rename fails. */
bool moveWithoutReplacing (const juce::File& source, const juce::File& target);

/** The no-replace rename system call on names in two open folders: 0 on success, else
    -1 with errno set. */
using NoReplaceRenameCall = int (*) (int fromFolder, const char* from, int toFolder, const char* to);

/** Replaces the no-replace rename call (tests force the fallback with one that fails
    with EINVAL or ENOSYS); null restores the system's. Answers the previous call. */
NoReplaceRenameCall setNoReplaceRenameCall (NoReplaceRenameCall call);
} // namespace t618::bank
