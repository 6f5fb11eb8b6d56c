#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

namespace t618::core
{
/** Asks the message thread, from under any lock, to call a client back soon.

    A parameter's listener runs under the framework's listener lock. Taking another
    lock there can close a cycle with a thread that takes the two in the other order
    (a session restore holds the value tree's lock while it sets parameters), and the
    framework's locks abort the process on such a cycle. A nudge takes none: an
    atomic flag, and one write to an event descriptor that the message loop watches
    (the framework's own loop, or the host's run loop it forwards descriptors to).
    The client's nudged() runs on the message thread's next turn, after every lock of
    the nudging call is gone.

    Threads: clients join and leave on any thread; a lock keeps the list whole, and
    leave() waits for a round that is calling clients. nudge() is for any thread but
    the audio thread (it makes a system call); nudged() runs on the message thread.
*/
class MessageThreadNudge
{
public:
    class Client
    {
    public:
        virtual ~Client() = default;
        /** Message thread, on its next turn after one or more nudges. */
        virtual void nudged() = 0;

    private:
        friend class MessageThreadNudge;
        std::atomic<bool> asked { false };
    };

    /** Adds the client (nothing if it is in already); the first one sets the
        descriptor up with the message loop. */
    static void join (Client& client);
    /** Takes the client out; once it returns, no callback to it runs or will run. */
    static void leave (Client& client);

    /** Lock-free and allocation-free: marks the client and wakes the message loop
        (once, however many nudges come before it turns). */
    static void nudge (Client& client) noexcept;

    /** Calls every marked client now, as the message loop does when woken. */
    static void runPending();

private:
    class Line;
};
} // namespace t618::core
