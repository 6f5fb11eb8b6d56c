/*
 * Puts new bytes under a file's name by renaming a finished sibling over it, and clears siblings
 * that an interrupted run left. The writer tries an unnamed file first and falls back to a named
 * one, both ending under the same temporary name, so the rename that follows need not know which
 * route was taken. Writer and cleaner share one prefix function, and each works relative to a
 * folder it opens once.
 */
#include "bank/AtomicReplace.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace t618::bank
{
namespace
{
/** Closes a descriptor when it goes. */
struct Descriptor
{
    explicit Descriptor (int d) : fd (d) {}
    ~Descriptor()
    {
        // A failed open is held as a negative number, so callers can wrap the result first and
        // test fd afterwards.
        if (fd >= 0)
            ::close (fd);
    }
    int fd;
    JUCE_DECLARE_NON_COPYABLE (Descriptor)
};

std::string temporaryPrefix (const juce::File& target)
{
    // For a target "Lead.x" this gives ".Lead.x.tmp-". The cleaner matches names by this text
    // alone, so a change here also changes what it deletes.
    return "." + target.getFileName().toStdString() + ".tmp-";
}

std::string temporaryName (const juce::File& target)
{
    std::random_device random;
    return temporaryPrefix (target) + juce::String::toHexString ((juce::int64) random() << 32 | random()).toStdString();
}

bool writeAll (int fd, const void* data, size_t numBytes)
{
    auto* next = static_cast<const char*> (data);
    while (numBytes > 0)
    {
        // A write may take fewer bytes than asked: if 4096 of 10000 go out, the next round offers
        // the remaining 5904.
        const auto written = ::write (fd, next, numBytes);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        numBytes -= (size_t) written;
    }
    // The flush comes before any rename, or a power cut could leave the target's name on a file
    // whose bytes never arrived.
    return ::fsync (fd) == 0;
}

/** The bytes in an unnamed file of the folder, then given the temporary name. */
bool writeUnnamedThenName (int folder, const std::string& name, const void* data, size_t numBytes)
{
    const Descriptor file (::openat (folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644));
    if (file.fd < 0 || ! writeAll (file.fd, data, numBytes))
        return false;

    // An unnamed file can be linked through its entry in /proc; following that symbolic link
    // reaches the open file itself. The descriptor must stay open until the link is made.
    const auto self = "/proc/self/fd/" + std::to_string (file.fd);
    return ::linkat (AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool writeNamed (int folder, const std::string& name, const void* data, size_t numBytes)
{
    const Descriptor file (::openat (folder, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (file.fd >= 0 && writeAll (file.fd, data, numBytes))
        return true;
    ::unlinkat (folder, name.c_str(), 0);
    return false;
}
} // namespace

bool replaceFileAtomically (const juce::File& target, const void* data, size_t numBytes)
{
    const Descriptor folder (
        ::open (target.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd < 0)
        return false;

    const auto name = temporaryName (target);
    if (! writeUnnamedThenName (folder.fd, name, data, numBytes) && ! writeNamed (folder.fd, name, data, numBytes))
        return false;

    if (::renameat (folder.fd, name.c_str(), folder.fd, target.getFileName().toRawUTF8()) != 0)
    {
        ::unlinkat (folder.fd, name.c_str(), 0);
        return false;
    }

    ::fsync (folder.fd); // the rename itself reaches the disk
    return true;
}

void removeReplacementLeftovers (const juce::File& target)
{
    const Descriptor folder (
        ::open (target.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd < 0)
        return;

    // closedir closes the descriptor it was given, so the listing gets a duplicate and folder.fd
    // stays usable for the deletions.
    DIR* listing = ::fdopendir (::fcntl (folder.fd, F_DUPFD_CLOEXEC, 0));
    if (listing == nullptr)
        return;

    const auto prefix = temporaryPrefix (target);
    while (const auto* entry = ::readdir (listing))
        if (std::strncmp (entry->d_name, prefix.c_str(), prefix.size()) == 0)
            ::unlinkat (folder.fd, entry->d_name, 0);
    ::closedir (listing);
}
} // namespace t618::bank
