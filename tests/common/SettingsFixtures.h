#pragma once

// For the tests of the per-user settings file: the settings lock held from outside, as
// another process holds it.

#include "bank/SettingsFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/file.h>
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
} // namespace t618test
