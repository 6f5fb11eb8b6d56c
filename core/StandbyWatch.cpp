/*
 * Holds the joined members and one shared timer in function-local statics, so each is built at its
 * first use. A join starts the timer when it stands still, each tick calls the members in turn,
 * and the leave that empties the list stops it. One lock guards both list and timer.
 */
#include "core/StandbyWatch.h"

#include <algorithm>

namespace t618::core
{
class StandbyWatch::Round : public juce::Timer
{
public:
    void timerCallback() override { StandbyWatch::runRound(); }
};

juce::CriticalSection& StandbyWatch::lock()
{
    static juce::CriticalSection instance;
    return instance;
}

std::vector<StandbyWatch::Member*>& StandbyWatch::members()
{
    static std::vector<Member*> instance;
    return instance;
}

std::unique_ptr<StandbyWatch::Round>& StandbyWatch::timer()
{
    static std::unique_ptr<Round> instance;
    return instance;
}

void StandbyWatch::join (Member& member)
{
    const juce::ScopedLock sl (lock());
    auto& list = members();
    if (std::find (list.begin(), list.end(), &member) != list.end())
        return;
    list.push_back (&member);
    if (timer() == nullptr)
        timer() = std::make_unique<Round>();
    if (! timer()->isTimerRunning())
        timer()->startTimer (roundMs);
}

void StandbyWatch::leave (Member& member)
{
    const juce::ScopedLock sl (lock());
    auto& list = members();
    list.erase (std::remove (list.begin(), list.end(), &member), list.end());
    if (list.empty() && timer() != nullptr)
        timer()->stopTimer();
}

int StandbyWatch::countMembers()
{
    const juce::ScopedLock sl (lock());
    return (int) members().size();
}

bool StandbyWatch::isRunning()
{
    const juce::ScopedLock sl (lock());
    return timer() != nullptr && timer()->isTimerRunning();
}

void StandbyWatch::runRound()
{
    // Held for the round, so that an owner destroyed on another thread waits for it.
    const juce::ScopedLock sl (lock());
    // The lock is re-entrant, so a member may call leave() from its standbyRound(). With three
    // members, if the last one leaves, the next step reads index 1 of the two left, and nobody is
    // skipped.
    auto& list = members();
    // From the back: a member that wakes leaves, and only itself.
    for (auto i = list.size(); i > 0; --i)
        if (i <= list.size())
            list[i - 1]->standbyRound();
}
} // namespace t618::core
