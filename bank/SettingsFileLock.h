#pragma once

#include <juce_core/juce_core.h>

namespace t618::bank
{
/** The lock held across every read-modify-write of the per-user settings file, between
    the threads of a process and between processes: an exclusive flock on a lock file
    of its own in the settings folder, which is the user's own, so no other user can
    hold it. Held from construction to destruction; the kernel lets go of it when its
    process dies, however it dies.

    A waiter says that it waits (a shared record lock on a byte of the lock file), and
    a holder that lets go while others wait gives them a moment to take the lock
    before it returns: a writer that writes again at once would otherwise keep a
    waiter that looks only now and then out until its time is up.

    An edit made under the lock must not take it again. */
class SettingsFileLock
{
public:
    /** Wait as long as it takes (only a thread the plug-in made itself, PluginThreadMark). */
    static constexpr int waitForever = -1;

    enum class State
    {
        held,
        busy,       // another holder kept it past the wait
        unavailable // the lock file cannot be made or opened (a folder that is not writable)
    };

    /** Takes the lock on lockFile (created, with its folder, when missing; another
        process making them at the same moment is no failure), waiting at most
        timeoutMs, or without end for waitForever. */
    SettingsFileLock (const juce::File& lockFile, int timeoutMs);
    ~SettingsFileLock();

    State getState() const noexcept { return state; }
    bool isHeld() const noexcept { return state == State::held; }

private:
    State tryOnce();
    State lockForever();
    State lockBefore (juce::uint32 deadline);

    int fd = -1;
    bool holdsThreadLock = false;
    State state = State::busy;

    JUCE_DECLARE_NON_COPYABLE (SettingsFileLock)
};
} // namespace t618::bank
