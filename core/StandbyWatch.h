#pragma once

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace t618::core
{
/** One process-wide timer for every instance whose own timers stand by.

    An instance with nothing to do (no window, meters at rest, nothing to repair or
    measure) stops its timers and joins the watch instead; each round asks every
    member whether something came meanwhile that it must wake for. Events of the
    message thread wake an instance at once, without the watch; the audio thread
    cannot post a message without taking a lock, so what it leaves (levels for the
    meters, a non-finite value to repair) waits for the next round.

    One timer for the process, not one per instance: a round is one message every
    500 ms, however many instances stand by.

    Threads: the message thread joins, leaves and runs the rounds. An owner that is
    destroyed elsewhere (holding the message-manager lock, as a rule) leaves from
    there; a lock keeps the list whole meanwhile.
*/
class StandbyWatch
{
public:
    static constexpr int roundMs = 500;

    /** What the watch asks of a member in each round. */
    class Member
    {
    public:
        virtual ~Member() = default;
        /** Message thread; may leave the watch, but touches no other member. */
        virtual void standbyRound() = 0;
    };

    /** Joins the member (nothing if it is in already); the timer runs while any is in. */
    static void join (Member& member);
    /** Takes the member out (nothing if it is not in); the timer stops with the last. */
    static void leave (Member& member);
    static int countMembers();
    static bool isRunning();

    /** One round now, as the timer runs it (tests drive the rounds with it). */
    static void runRound();

private:
    class Round;
    static juce::CriticalSection& lock();
    static std::vector<Member*>& members();
    static std::unique_ptr<Round>& timer();
};
} // namespace t618::core
