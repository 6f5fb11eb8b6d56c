// The message-manager lock taken and freed from another thread while the message loop
// runs, as the VST 3 wrapper takes it from a host's thread and MessageThreadHold takes
// it when a processor goes: every lock is gained, no message runs while one is held,
// and none is waited on without end.
//
// The fault this guards against, a lock freed while the message thread was still
// inside it (cmake/JuceMessageLockExitWaitsForCallback.patch), sits in a window of a
// few instructions that a plain run does not hit (0 reports in 100,000 locks, also
// under the sanitizers). It was shown once, not in CI: this test built with
// -fsanitize=address against the framework's core and events modules, with the
// window widened by instrumentation in juce_MessageManager.cpp (Thread::sleep (1)
// after blockingMessage->post() in Lock::tryAcquire; Thread::sleep (5) between
// abortWait.set (1) and lockedEvent.signal() in Lock::abort, on the message thread
// only). Without the patch AddressSanitizer reported a heap-use-after-free in 3 of 3
// runs (a write in WaitableEvent::signal from Lock::abort from Lock::messageCallback
// on the message thread), with it 0 of 3. Unwidened and with the patch, the test built
// with -fsanitize=address and with -fsanitize=thread ran clean, 3 runs each.

#include <gtest/gtest.h>

#include "common/MessagePump.h"

#include <atomic>
#include <memory>
#include <thread>

namespace
{
/** What the message thread and the locking thread share; it outlives whichever goes last. */
struct LockRun
{
    std::atomic<bool> held { false }, ranWhileHeld { false }, done { false };
    std::atomic<int> gained { 0 }, ran { 0 };
};
} // namespace

TEST (MessageManagerLock, LocksFreedAtOnceFromAnotherThreadAreEachGainedAndExclusive)
{
    // The test thread is the message thread and runs its loop throughout.
    constexpr int locks = 2000;
    auto run = std::make_shared<LockRun>();
    std::thread worker (
        [run]
        {
            for (int i = 0; i < locks; ++i)
            {
                // On the heap and freed at once, as a short critical section's lock is.
                auto lock = std::make_unique<juce::MessageManager::Lock>();
                lock->enter();
                run->held = true;
                ++run->gained;
                // A message posted during the hold runs only after it.
                juce::MessageManager::callAsync (
                    [run]
                    {
                        if (run->held.load())
                            run->ranWhileHeld = true;
                        ++run->ran;
                    });
                if (i % 100 == 0)
                    juce::Thread::sleep (1);
                run->held = false;
                lock.reset();
            }
            run->done = true;
        });

    const auto end = juce::Time::getMillisecondCounter() + 60000;
    while ((! run->done.load() || run->ran.load() < locks) && juce::Time::getMillisecondCounter() < end)
        t618test::pumpMessages (5);
    const bool finished = run->done.load();
    if (finished)
        worker.join();
    else
        worker.detach(); // stuck waiting for a lock: it holds only the shared run

    EXPECT_TRUE (finished) << run->gained.load() << " of " << locks << " locks gained in 60 s";
    EXPECT_EQ (run->gained.load(), locks);
    EXPECT_EQ (run->ran.load(), locks) << "of the messages posted during the holds";
    EXPECT_FALSE (run->ranWhileHeld.load()) << "a message ran while another thread held the lock";
}
