#pragma once

#include "bank/BankPollPass.h"

#include <juce_events/juce_events.h>

#include <functional>

namespace t618::bank
{
/** The bank poll thread, "T618 preset bank poll": runs one poll pass over the bank
    root per start and hands each finished result to its completion callback, on the
    poll thread. A pass told to stop posts nothing. Each pass goes on from what the
    one before saw of the bank (BankPollMemory), so a bank nobody touched costs one
    status call per folder.

    The thread is never killed: stopping asks the pass to end (it checks between
    entries and between file reads, and every read is capped at 1 MiB) and waits for
    it, so no allocator or stdio lock can be left held inside the host. */
class BankPollThread : private juce::Thread
{
public:
    using Completion = std::function<void (BankPollResult)>;

    /** With a root, passes walk it instead of getBankRoot() (tests); with a reader,
        presets are read through it instead of readPresetFile (tests count reads). */
    explicit BankPollThread (Completion onComplete, juce::File root = {}, PresetReadFunction read = {});
    ~BankPollThread() override;

    /** Starts one pass with the browser's current snapshot and change counter; false
        (nothing started) while the previous pass is still running. */
    bool startPass (std::shared_ptr<const BankIndex> previous, juce::uint32 generation);

    bool isIdle() const;
    /** How many passes were started so far: the number the last one's result carries. */
    juce::uint32 getPassesStarted() const { return passesStarted; }

    /** Asks a running pass to stop and waits until it has ended. */
    void stop();

    /** Waits at most timeoutMs (-1: for ever) for a running pass to finish by itself;
        true when no pass runs afterwards. */
    bool waitUntilIdle (int timeoutMs);

    /** Asks a running pass to stop without waiting. */
    void requestStop();

    static constexpr const char* threadName = "T618 preset bank poll";

private:
    void run() override;

    const Completion onComplete;
    const juce::File fixedRoot;
    const PresetReadFunction read;

    // Written only while no pass runs.
    std::shared_ptr<const BankIndex> previousIndex;
    juce::uint32 generation = 0;
    juce::uint32 passesStarted = 0;
    // What one pass leaves the next; the passes' own.
    BankPollMemory memory;

    JUCE_DECLARE_NON_COPYABLE (BankPollThread)
};

/** A completion that posts the result to the message thread and there calls
    (owner->*receive) (result) while the owner still exists; a result arriving after
    the owner is gone is dropped with its snapshot. weakOwner is a weak pointer to the
    owner (juce::WeakReference, juce::Component::SafePointer), made on the message
    thread, where the owner's weak-reference master lives. */
template <typename Owner, typename WeakPointer>
BankPollThread::Completion handOverToMessageThread (WeakPointer weakOwner, void (Owner::*receive) (BankPollResult))
{
    return [weakOwner, receive] (BankPollResult result)
    {
        juce::MessageManager::callAsync (
            [weakOwner, receive, result = std::move (result)]() mutable
            {
                if (Owner* alive = weakOwner)
                    (alive->*receive) (std::move (result));
            });
    };
}
} // namespace t618::bank
