#include "bank/SettingsFileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace t618::bank
{
namespace
{
constexpr int pollPeriodMs = 2;

// A writer that lets go of the lock while others wait for it gives them at most this
// long to take it before it returns (and may take it again).
constexpr int handOverMs = 10;
constexpr int handOverPollMs = 1;

// A waiter says that it waits by a shared record lock on this byte of the lock file:
// record locks and the flock on the file do not touch each other.
constexpr off_t waitingByte = 1;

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

/** Makes a folder and those above it as needed. Unlike the framework's, a folder that
    another process makes at the same moment is no failure: the first write of two
    instances starting together would otherwise find its lock unavailable. */
bool makeFolder (const juce::File& folder)
{
    if (folder.isDirectory())
        return true;
    const auto parent = folder.getParentDirectory();
    if (parent == folder || ! makeFolder (parent))
        return false;
    if (::mkdir (folder.getFullPathName().toRawUTF8(), 0777) == 0)
        return true;
    return errno == EEXIST && folder.isDirectory();
}

int openLockFile (const juce::File& lockFile)
{
    if (! makeFolder (lockFile.getParentDirectory()))
        return -1;

    // Read-only is enough to lock, so an existing lock file in a folder made
    // read-only still serves.
    int fd;
    do
        fd = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    while (fd < 0 && errno == EINTR);
    return fd;
}

struct flock waitingRange (short type)
{
    struct flock range = {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = waitingByte;
    range.l_len = 1;
    return range;
}

/** Says (or stops saying) that this open of the lock file waits for the lock. */
void markWaiting (int fd, bool waiting)
{
    auto range = waitingRange (waiting ? F_RDLCK : F_UNLCK);
    ::fcntl (fd, F_OFD_SETLK, &range);
}

/** Whether another open of the lock file, in any process, says it waits. */
bool othersWaiting (int fd)
{
    auto range = waitingRange (F_WRLCK);
    return ::fcntl (fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}
} // namespace

SettingsFileLock::State SettingsFileLock::tryOnce()
{
    if (! threadLock().try_lock())
        return State::busy;
    if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
    {
        holdsThreadLock = true;
        return State::held;
    }
    const auto error = errno;
    threadLock().unlock();
    return error == EWOULDBLOCK || error == EINTR ? State::busy : State::unavailable;
}

SettingsFileLock::State SettingsFileLock::lockForever()
{
    threadLock().lock();
    holdsThreadLock = true;
    while (::flock (fd, LOCK_EX) != 0)
        if (errno != EINTR)
            return State::unavailable;
    return State::held;
}

SettingsFileLock::State SettingsFileLock::lockBefore (juce::uint32 deadline)
{
    auto result = State::busy;
    retryUntil (deadline,
                [this, &result]
                {
                    result = tryOnce();
                    return result != State::busy;
                });
    return result;
}

SettingsFileLock::SettingsFileLock (const juce::File& lockFile, int timeoutMs)
{
    const bool forever = timeoutMs == waitForever;
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);

    fd = openLockFile (lockFile);
    if (fd < 0)
    {
        state = State::unavailable;
        return;
    }

    state = tryOnce();
    if (state != State::busy)
        return;

    // A writer that takes the lock again the moment it lets go of it would otherwise
    // leave a waiter that only looks now and then no moment to take it: it says that
    // it waits, and the writer lets it go first.
    markWaiting (fd, true);
    state = forever ? lockForever() : lockBefore (deadline);
    markWaiting (fd, false);
}

SettingsFileLock::~SettingsFileLock()
{
    if (state == State::held)
        ::flock (fd, LOCK_UN);
    if (holdsThreadLock)
        threadLock().unlock();

    if (state == State::held)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) handOverMs;
        while (othersWaiting (fd) && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep (handOverPollMs);
    }

    if (fd >= 0)
        ::close (fd);
}
} // namespace t618::bank
