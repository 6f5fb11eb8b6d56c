/*
 * Runs each poll pass on a newly started thread. startPass stores the inputs while no thread runs,
 * and run reads them without a lock, so startPass must not be called from two threads at once.
 */
#include "bank/BankPollThread.h"

#include "bank/BankPaths.h"

namespace t618::bank
{
BankPollThread::BankPollThread (Completion completion, juce::File root, PresetReadFunction reader)
    : juce::Thread (threadName),
      onComplete (std::move (completion)),
      fixedRoot (std::move (root)),
      read (std::move (reader))
{
}

BankPollThread::~BankPollThread()
{
    // The pass uses this object's members, so it must end before they are destroyed.
    stop();
}

bool BankPollThread::startPass (std::shared_ptr<const BankIndex> previous, juce::uint32 changeCounter)
{
    if (isThreadRunning())
        return false;

    previousIndex = std::move (previous);
    generation = changeCounter;
    // Counted before the start, which the pass reads it after.
    ++passesStarted;
    if (startThread())
        return true;
    --passesStarted;
    return false;
}

bool BankPollThread::isIdle() const
{
    return ! isThreadRunning();
}

void BankPollThread::stop()
{
    signalThreadShouldExit();
    // Must not be called from the completion, which runs on the very thread awaited here.
    waitForThreadToExit (-1);
}

bool BankPollThread::waitUntilIdle (int timeoutMs)
{
    return waitForThreadToExit (timeoutMs);
}

void BankPollThread::requestStop()
{
    signalThreadShouldExit();
}

void BankPollThread::run()
{
    const auto previous = previousIndex;
    const auto changeCounter = generation;
    const auto root = fixedRoot == juce::File() ? getBankRoot() : fixedRoot;

    if (auto result = runBankPollPass (root, previous, changeCounter, this, read, &memory))
    {
        // Still this pass's number, as startPass refuses while the thread runs.
        result->pass = passesStarted;
        if (onComplete)
            onComplete (std::move (*result));
    }
}
} // namespace t618::bank
