#include "bank/SettingsFileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace t618::bank
{
namespace
{
constexpr int pollPeriodMs = 2;

// flock already keeps apart two threads that open the file each for itself; on a
// network folder, where it may be a per-process lock, this keeps them apart as well.
std::mutex& threadLock()
{
    static std::mutex lock;
    return lock;
}

/** Tries again every few milliseconds until attempt succeeds or the deadline passes. */
template <typename Attempt>
bool retryUntil (juce::uint32 deadline, Attempt&& attempt)
{
    while (! attempt())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::Thread::sleep (pollPeriodMs);
    }
    return true;
}

int openLockFile (const juce::File& lockFile)
{
    if (! lockFile.getParentDirectory().isDirectory() && lockFile.getParentDirectory().createDirectory().failed())
        return -1;

    // Read-only is enough to lock, so an existing lock file in a folder made
    // read-only still serves.
    int fd;
    do
        fd = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    while (fd < 0 && errno == EINTR);
    return fd;
}

using State = SettingsFileLock::State;

State lockWaitingForever (int fd)
{
    while (::flock (fd, LOCK_EX) != 0)
        if (errno != EINTR)
            return State::unavailable;
    return State::held;
}

State lockBefore (int fd, juce::uint32 deadline)
{
    auto state = State::busy;
    retryUntil (deadline,
                [fd, &state]
                {
                    if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
                        state = State::held;
                    else if (errno != EWOULDBLOCK && errno != EINTR)
                        state = State::unavailable;
                    return state != State::busy;
                });
    return state;
}
} // namespace

SettingsFileLock::SettingsFileLock (const juce::File& lockFile, int timeoutMs)
{
    const bool forever = timeoutMs == waitForever;
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);

    if (forever)
        threadLock().lock();
    else if (! retryUntil (deadline, [] { return threadLock().try_lock(); }))
        return;
    holdsThreadLock = true;

    fd = openLockFile (lockFile);
    if (fd < 0)
    {
        state = State::unavailable;
        return;
    }

    state = forever ? lockWaitingForever (fd) : lockBefore (fd, deadline);
}

SettingsFileLock::~SettingsFileLock()
{
    if (fd >= 0)
        ::close (fd); // lets go of the flock
    if (holdsThreadLock)
        threadLock().unlock();
}
} // namespace t618::bank
