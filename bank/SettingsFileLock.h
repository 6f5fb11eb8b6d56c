#pragma once

#include <juce_core/juce_core.h>

namespace t618::bank
{
/** The lock held across every read-modify-write of the per-user settings file, between
    the threads of a process and between processes: an exclusive flock on a lock file
    of its own in the settings folder, which is the user's own, so no other user can
    hold it. Waiters queue in the kernel. Held from construction to destruction; the
    kernel lets go of it when its process dies, however it dies.

    An edit made under the lock must not take it again. */
class SettingsFileLock
{
public:
    /** Wait as long as it takes (a thread other than the message thread). */
    static constexpr int waitForever = -1;

    enum class State
    {
        held,
        busy,       // another holder kept it past the wait
        unavailable // the lock file cannot be made or opened (a folder that is not writable)
    };

    /** Takes the lock on lockFile (created, with its folder, when missing), waiting at
        most timeoutMs, or without end for waitForever. */
    SettingsFileLock (const juce::File& lockFile, int timeoutMs);
    ~SettingsFileLock();

    State getState() const noexcept { return state; }
    bool isHeld() const noexcept { return state == State::held; }

private:
    int fd = -1;
    bool holdsThreadLock = false;
    State state = State::busy;

    JUCE_DECLARE_NON_COPYABLE (SettingsFileLock)
};
} // namespace t618::bank
