// The destructor's hold on the message thread: really held, and never waited on without end.

#include <gtest/gtest.h>

#include "common/MessagePump.h"
#include "core/MessageThreadHold.h"

#include <atomic>
#include <memory>
#include <thread>

using namespace t618::core;

namespace
{
/** Runs the test thread's message loop until done is set (at most 10 s). */
void pumpUntil (const std::atomic<bool>& done)
{
    const auto end = juce::Time::getMillisecondCounter() + 10000;
    while (! done.load() && juce::Time::getMillisecondCounter() < end)
        t618test::pumpMessages (5);
}
} // namespace

TEST (MessageThreadHold, AMessagePostedDuringTheHoldRunsOnlyAfterIt)
{
    // The test thread is the message thread and keeps its loop running throughout.
    std::atomic<bool> held { false }, ranDuringHold { true }, ran { false }, done { false };
    std::thread worker (
        [&]
        {
            auto hold = std::make_unique<MessageThreadHold>();
            hold->holdDuringDestruction();
            held = hold->isHolding();
            juce::MessageManager::callAsync ([&ran] { ran = true; });
            juce::Thread::sleep (300);
            ranDuringHold = ran.load();
            hold.reset(); // the owner's last member goes: the lock is released
            done = true;
        });
    pumpUntil (done);
    worker.join();
    const auto end = juce::Time::getMillisecondCounter() + 2000;
    while (! ran.load() && juce::Time::getMillisecondCounter() < end)
        t618test::pumpMessages (5);

    EXPECT_TRUE (held.load());
    EXPECT_FALSE (ranDuringHold.load()) << "the message thread was free during the hold";
    EXPECT_TRUE (ran.load()) << "the message ran once the hold ended";
}

TEST (MessageThreadHold, AMessageThreadThatStopsAnsweringAfterTheProbeIsNotWaitedOn)
{
    // The probe says the message thread answered; then it is stuck (the test thread
    // sits in join() and runs no messages). The lock is given up on after its bound.
    MessageThreadHold hold ([] (int) { return true; });
    std::thread worker ([&hold] { hold.holdDuringDestruction(); });
    worker.join();
    EXPECT_FALSE (hold.isHolding());
    t618test::pumpMessages (50); // the late blocking message finds nobody waiting and returns
}

TEST (MessageThreadHold, NoHoldOnTheMessageThreadItself)
{
    MessageThreadHold hold;
    hold.holdDuringDestruction();
    EXPECT_FALSE (hold.isHolding());
}
