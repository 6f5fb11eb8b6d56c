#pragma once

#include <juce_events/juce_events.h>

namespace t618::core
{
/** Asks the message thread for an answer and waits at most timeoutMs for it. */
bool messageThreadIsResponsive (int timeoutMs);

/** Keeps GUI timers and async calls from running while an owner is destroyed off the
    message thread.

    A host may destroy the processor from another thread while the message loop
    runs. The owner declares this member first, so it goes last, and calls
    holdDuringDestruction() at the start of its destructor: when the message thread
    answers within the probe time, the message-manager lock is held until every
    other member is gone. A message thread that does not answer is never waited on.
*/
class MessageThreadHold
{
public:
    static constexpr int probeTimeoutMs = 500;

    void holdDuringDestruction();

    /** Whether the lock is held (tests observe the hold through this). */
    bool isHolding() const noexcept { return holding; }

private:
    juce::MessageManager::Lock lock;
    bool holding = false;
};
} // namespace t618::core
