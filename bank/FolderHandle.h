#pragma once

#include <juce_core/juce_core.h>

namespace t618::bank
{
/** An open folder, for writing, renaming and removing its entries by name relative to
    it (openat, renameat, unlinkat): the folder is found once, and what is done inside
    it cannot be redirected by a folder on the way being swapped for a link afterwards.

    A folder inside the bank is opened from the bank root one part at a time, never
    letting the system follow a link: a part that is a link is followed by reading it,
    and only while it leads to a folder inside the bank (an absolute link by the bank
    root's path or its real path, a relative one part by part), so a link can never
    carry anything out of the bank. A folder outside the bank is opened by its path. */
class FolderHandle
{
public:
    enum class Status
    {
        open,
        missing,     // a folder on the way does not exist (and was not to be made)
        outsideBank, // a link on the way leads out of the bank or nowhere
        failed       // anything else: a file in the way, permissions, too many links
    };

    /** Opens folder; with createMissing, folders missing on the way are made (a link's
        destination must exist, it is never made). */
    static FolderHandle open (const juce::File& folder, bool createMissing);

    /** Opens the folder that holds item and keeps item's name, for acting on item. */
    static FolderHandle openParentOf (const juce::File& item, bool createMissing);

    FolderHandle() = default;
    FolderHandle (FolderHandle&& other) noexcept;
    FolderHandle& operator= (FolderHandle&& other) noexcept;
    ~FolderHandle();

    bool isOpen() const { return fd >= 0; }
    int descriptor() const { return fd; }
    Status getStatus() const { return status; }

    /** The system's error number of a failure: 0 when open, EXDEV for a link out of the bank. */
    int getError() const { return error; }

    /** The entry's name (for openParentOf), as UTF-8. */
    const char* entryName() const { return name.toRawUTF8(); }

    /** Makes the folder's entries (a rename just done) last through a power cut. */
    bool sync() const;

private:
    FolderHandle (int descriptor, Status result, int errorNumber = 0)
        : fd (descriptor), status (result), error (errorNumber)
    {
    }

    int fd = -1;
    Status status = Status::failed;
    int error = 0;
    juce::String name;

    JUCE_DECLARE_NON_COPYABLE (FolderHandle)
};

/** fsync through the replaceable call below: true when the data reached the disk. */
bool syncToDisk (int descriptor);

/** The call that makes a file's or folder's data last (tests record which were made);
    null restores fsync. Answers the previous call. */
using SyncCall = int (*) (int descriptor);
SyncCall setSyncCall (SyncCall call);
} // namespace t618::bank
