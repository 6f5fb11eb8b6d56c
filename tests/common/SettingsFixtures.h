#pragma once

// For the tests of the per-user settings file: the settings lock held from outside, as
// another process holds it, and things that are not a settings file put in its place.

#include "bank/SettingsFile.h"
#include "bank/SettingsFileRead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <ostream>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace t618test
{
inline juce::File settingsFile()
{
    return t618::bank::makeGlobalSettingsOptions().getDefaultFile();
}

inline juce::File settingsLockFile()
{
    return settingsFile().getSiblingFile ("." + settingsFile().getFileNameWithoutExtension() + ".lock");
}

/** Holds the settings lock through a descriptor of its own (flock keeps it apart from
    every other open of the lock file, in this process too) until released. */
class HeldSettingsLock
{
public:
    HeldSettingsLock()
    {
        settingsLockFile().getParentDirectory().createDirectory();
        fd = ::open (settingsLockFile().getFullPathName().toRawUTF8(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_TRUE (fd >= 0 && ::flock (fd, LOCK_EX | LOCK_NB) == 0) << "the lock could not be taken";
    }

    ~HeldSettingsLock() { release(); }

    void release()
    {
        if (fd >= 0)
            ::close (fd);
        fd = -1;
    }

private:
    int fd = -1;
};

/** Runs work on a thread that is neither the message thread nor one of the plug-in's,
    as a host's thread is: true when it ended while held still held the lock. Otherwise
    the lock is let go after a minute so that the thread can end (the minute only keeps
    a waiting thread from hanging the run; nothing is timed). */
inline bool endsWhileHeld (HeldSettingsLock& held, const std::function<void()>& work)
{
    std::promise<void> done;
    auto ended = done.get_future();
    std::thread host (
        [&work, &done]
        {
            work();
            done.set_value();
        });
    const bool endedWhileHeld = ended.wait_for (std::chrono::minutes (1)) == std::future_status::ready;
    if (! endedWhileHeld)
        held.release();
    host.join();
    return endedWhileHeld;
}

/** Something that is not a settings file, at the path of one. */
enum class NotASettingsFile
{
    fifo,
    linkToDevice, // a link to /dev/zero: endless bytes
    folder,
    overSize // a file larger than the readers take
};

inline std::ostream& operator<< (std::ostream& out, NotASettingsFile kind)
{
    const char* names[] = { "FIFO", "link to dev zero", "folder", "over size file" };
    return out << names[(int) kind];
}

constexpr NotASettingsFile allNotSettingsFiles[] = { NotASettingsFile::fifo, NotASettingsFile::linkToDevice,
                                                     NotASettingsFile::folder, NotASettingsFile::overSize };

/** Puts kind at path (its folder made); true when it is there. */
inline bool makeNotASettingsFile (NotASettingsFile kind, const juce::File& at)
{
    at.getParentDirectory().createDirectory();
    const auto path = at.getFullPathName().toStdString();
    switch (kind)
    {
        case NotASettingsFile::fifo: return ::mkfifo (path.c_str(), 0600) == 0;
        case NotASettingsFile::linkToDevice: return ::symlink ("/dev/zero", path.c_str()) == 0;
        case NotASettingsFile::folder:
            return at.createDirectory().wasOk() && at.getChildFile ("inside").replaceWithText ("kept");
        case NotASettingsFile::overSize:
        {
            // Sparse: the size without the disk space.
            const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            const bool made = fd >= 0 && ::ftruncate (fd, (off_t) t618::bank::kMaxSettingsFileBytes + 1) == 0;
            if (fd >= 0)
                ::close (fd);
            return made;
        }
    }
    return false;
}

/** Whether what makeNotASettingsFile put somewhere is at path, as it was made. */
inline bool isNotASettingsFile (NotASettingsFile kind, const juce::File& at)
{
    struct stat info;
    if (::lstat (at.getFullPathName().toRawUTF8(), &info) != 0)
        return false;
    switch (kind)
    {
        case NotASettingsFile::fifo: return S_ISFIFO (info.st_mode);
        case NotASettingsFile::linkToDevice: return S_ISLNK (info.st_mode);
        case NotASettingsFile::folder: return S_ISDIR (info.st_mode) && at.getChildFile ("inside").existsAsFile();
        case NotASettingsFile::overSize:
            return S_ISREG (info.st_mode) && (juce::int64) info.st_size == t618::bank::kMaxSettingsFileBytes + 1;
    }
    return false;
}
} // namespace t618test
