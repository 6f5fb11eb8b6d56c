/*
 * Opens a path or folder entry and reads it whole into memory up to a cap, with type and size
 * checked on the open descriptor. readSmallFile goes through readSmallFileAt, which owns the
 * descriptor and closes it after readOpenFile, whatever that returned. Failures of open, fstat and
 * read are sorted by errno into a state, and bytes are handed out only with the read state.
 */
#include "bank/SmallFileRead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace t618::bank
{
namespace
{
/** Errors that say nothing about the file: a later try may read it. */
bool isPassing (int error)
{
    return error == EMFILE || error == ENFILE || error == ENOMEM || error == EIO || error == EAGAIN;
}

SmallFileState stateOfError (int error)
{
    if (error == ENOENT)
        return SmallFileState::missing;
    return isPassing (error) ? SmallFileState::failed : SmallFileState::refused;
}

SmallFile readOpenFile (int fd, juce::int64 maxBytes)
{
    struct stat info;
    if (::fstat (fd, &info) != 0)
        return { stateOfError (errno), {} };
    if (! S_ISREG (info.st_mode) || (juce::int64) info.st_size > maxBytes)
        return { SmallFileState::refused, {} };

    SmallFile file { SmallFileState::read, {} };
    file.bytes.setSize ((size_t) info.st_size + 1); // one byte more shows a file that grew
    size_t filled = 0;
    while (filled < file.bytes.getSize())
    {
        const auto n = ::read (fd, static_cast<char*> (file.bytes.getData()) + filled, file.bytes.getSize() - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return { stateOfError (errno), {} };
        if (n == 0)
            break;
        filled += (size_t) n;
        // Grows only when full and still within the cap. With a cap of 100, a file of 40 bytes
        // gets a buffer of 41; if it grows, the buffer becomes 82, then 101, and 101 bytes filled
        // means refused.
        if (filled == file.bytes.getSize() && (juce::int64) filled <= maxBytes)
            file.bytes.setSize (juce::jmin ((size_t) maxBytes + 1, 2 * filled));
    }

    if ((juce::int64) filled > maxBytes)
        return { SmallFileState::refused, {} };
    file.bytes.setSize (filled);
    return file;
}
} // namespace

SmallFile readSmallFile (const juce::File& file, juce::int64 maxBytes)
{
    return readSmallFileAt (AT_FDCWD, file.getFullPathName().toRawUTF8(), 0, maxBytes);
}

SmallFile readSmallFileAt (int folder, const char* name, int openFlags, juce::int64 maxBytes)
{
    int fd;
    do
        fd = ::openat (folder, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | openFlags);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return { stateOfError (errno), {} };

    auto result = readOpenFile (fd, maxBytes);
    ::close (fd);
    return result;
}
} // namespace t618::bank
