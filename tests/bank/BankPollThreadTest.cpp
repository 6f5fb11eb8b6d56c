/*
 * Checks how a background poll thread delivers its results, stops early and refuses overlapping
 * passes. The tests write presets into the bank root, start a pass with an earlier index (or null)
 * and a generation number, and wait for the thread to go idle before reading what the completion
 * stored. Tests with a Receiver must also pump messages, because there the completion only posts
 * the result. Custom read functions count reads or hold one open, which pins a pass at a known
 * point.
 */
#include "bank/BankPollThread.h"
#include "BankTestSupport.h"
#include "bank/BankPaths.h"
#include "bank/PresetFile.h"
#include "common/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

using namespace t618;
using namespace t618::bank;

namespace
{
// Names run from P0 to P(count - 1), directly in the bank root. The entry counts the tests expect
// hold only if the bank starts empty, and the recovery test relies on the name P0.
void writePresets (int count)
{
    for (int i = 0; i < count; ++i)
        banktest::writeWrapped (getBankRoot().getChildFile ("P" + juce::String (i) + ".T618Preset"),
                                banktest::kDeclaration + "<T618/>");
}

/** Stands in for the browser: receives installed indexes on the message thread. */
struct Receiver
{
    void installIndex (BankPollResult result)
    {
        EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        ++(*installs);
        lastFingerprint = result.fingerprint;
        lastIndex = std::move (result.index);
        lastGeneration = result.generation;
        lastMessage = result.message;
        lastPass = result.pass;
    }

    // Shared so that a test can keep its own handle and still read the count after the receiver is
    // destroyed.
    std::shared_ptr<int> installs = std::make_shared<int> (0);
    juce::uint64 lastFingerprint = 0;
    std::shared_ptr<const BankIndex> lastIndex;
    juce::uint32 lastGeneration = 0;
    juce::String lastMessage;
    juce::uint32 lastPass = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Receiver)
};
} // namespace

TEST (BankPollThread, HandsEachFinishedPassToItsCompletion)
{
    writePresets (3);

    std::optional<BankPollResult> received;
    juce::WaitableEvent finished;
    BankPollThread thread (
        [&] (BankPollResult result)
        {
            // The result is stored before the signal, so the test thread, which blocks here
            // instead of pumping messages, finds it in place once it wakes.
            received = std::move (result);
            finished.signal();
        });

    ASSERT_TRUE (thread.startPass (nullptr, 41));
    ASSERT_TRUE (finished.wait (20000));
    ASSERT_TRUE (thread.waitUntilIdle (20000));

    ASSERT_TRUE (received.has_value());
    ASSERT_NE (received->index, nullptr);
    EXPECT_EQ (received->index->entries.size(), 3u);
    EXPECT_EQ (received->fingerprint, received->index->fingerprint);
    EXPECT_EQ (received->generation, 41u);
    EXPECT_EQ (received->pass, 1u);
    EXPECT_TRUE (thread.isIdle());

    // The next pass reuses the snapshot it is given.
    int reads = 0;
    std::optional<BankPollResult> again;
    BankPollThread counting ([&] (BankPollResult result) { again = std::move (result); }, {},
                             [&reads] (const juce::File& file, PresetData& record)
                             {
                                 ++reads;
                                 return readPresetFile (file, record);
                             });
    ASSERT_TRUE (counting.startPass (received->index, 42));
    ASSERT_TRUE (counting.waitUntilIdle (20000));
    ASSERT_TRUE (again.has_value());
    // Nothing on disk changed since the first pass, so all three rows come from the given index
    // and the read function is not called.
    EXPECT_EQ (reads, 0);
    EXPECT_EQ (again->fingerprint, received->fingerprint);

    // A finished thread starts again for the next pass.
    received.reset();
    finished.reset();
    ASSERT_TRUE (thread.startPass (nullptr, 43));
    ASSERT_TRUE (finished.wait (20000));
    ASSERT_TRUE (thread.waitUntilIdle (20000));
    ASSERT_TRUE (received.has_value());
    EXPECT_EQ (received->generation, 43u);
}

TEST (BankPollThread, AStopRequestMidPassPostsNothing)
{
    writePresets (50);

    std::atomic<int> completions { 0 };
    std::atomic<int> reads { 0 };
    // The read function needs the thread's address before the thread exists, so it goes through
    // this pointer. It must be set before startPass, since the first read may follow at once.
    BankPollThread* self = nullptr;
    juce::WaitableEvent stopped;

    BankPollThread thread ([&] (BankPollResult) { ++completions; }, {},
                           [&] (const juce::File& file, PresetData& record)
                           {
                               // Of 50 presets, the tenth read asks for the stop and still
                               // completes. The request is seen before read eleven, so the count
                               // stays at exactly 10.
                               if (++reads == 10)
                               {
                                   self->requestStop();
                                   stopped.signal();
                               }
                               return readPresetFile (file, record);
                           });
    self = &thread;

    ASSERT_TRUE (thread.startPass (nullptr, 1));
    ASSERT_TRUE (stopped.wait (20000));
    thread.stop();

    EXPECT_EQ (reads.load(), 10) << "the pass ends before the next read";
    EXPECT_EQ (completions.load(), 0);
    EXPECT_TRUE (thread.isIdle());
}

TEST (BankPollThread, StartsNoSecondPassWhileOneRuns)
{
    writePresets (2);

    juce::WaitableEvent inRead, release;
    std::atomic<int> completions { 0 };
    BankPollThread thread ([&] (BankPollResult) { ++completions; }, {},
                           [&] (const juce::File& file, PresetData& record)
                           {
                               // Tells the test that a read is under way, then blocks, so the pass
                               // is certain to be running when the second start is tried.
                               inRead.signal();
                               release.wait (20000);
                               return readPresetFile (file, record);
                           });

    ASSERT_TRUE (thread.startPass (nullptr, 1));
    ASSERT_TRUE (inRead.wait (20000));
    EXPECT_FALSE (thread.isIdle());
    EXPECT_FALSE (thread.startPass (nullptr, 2));
    release.signal();
    thread.stop();
    // The stop may land before or after the pass finishes, so 0 and 1 are both valid. A 2 would
    // mean the refused start had run as well.
    EXPECT_LE (completions.load(), 1);
}

TEST (BankPollThread, DeliversOnTheMessageThreadOnlyWhileTheOwnerLives)
{
    writePresets (2);

    auto receiver = std::make_unique<Receiver>();
    const auto installs = receiver->installs;
    BankPollThread thread (
        handOverToMessageThread<Receiver> (juce::WeakReference<Receiver> (receiver.get()), &Receiver::installIndex));

    ASSERT_TRUE (thread.startPass (nullptr, 7));
    ASSERT_TRUE (thread.waitUntilIdle (20000));
    // Going idle only means the result was posted. The receiver gets it when this thread, the
    // message thread, handles its queue.
    t618test::pumpMessages (50);
    ASSERT_EQ (*installs, 1);
    ASSERT_NE (receiver->lastIndex, nullptr);
    EXPECT_EQ (receiver->lastIndex->entries.size(), 2u);
    EXPECT_EQ (receiver->lastGeneration, 7u);
    EXPECT_EQ (receiver->lastFingerprint, receiver->lastIndex->fingerprint);
    EXPECT_EQ (receiver->lastMessage, "");
    EXPECT_EQ (receiver->lastPass, thread.getPassesStarted());

    // A result that arrives after its owner is gone is dropped, with its snapshot.
    std::weak_ptr<const BankIndex> snapshot;
    {
        const auto handOver =
            handOverToMessageThread<Receiver> (juce::WeakReference<Receiver> (receiver.get()), &Receiver::installIndex);
        BankPollThread late (
            [&] (BankPollResult result)
            {
                // The weak copy has to be taken before the result is moved on. It watches the
                // index without keeping it alive.
                snapshot = result.index;
                handOver (std::move (result));
            });
        ASSERT_TRUE (late.startPass (nullptr, 8));
        ASSERT_TRUE (late.waitUntilIdle (20000));
        // No messages have been pumped since the pass ended, so the undelivered result still owns
        // the index.
        ASSERT_FALSE (snapshot.expired()); // held by the posted message
    }
    // The receiver goes while the message is still queued. Pumping then has to discard the
    // message: the count stays at 1 and the last owner of the index disappears.
    receiver.reset();
    t618test::pumpMessages (50);
    EXPECT_EQ (*installs, 1);
    EXPECT_TRUE (snapshot.expired());
}

// A preset the pass recovered from a write cut short is told on the message thread.
TEST (BankPollThread, HandsWhatAPassRecoveredToTheMessageThread)
{
    writePresets (1);
    const auto temporary = getBankRoot().getChildFile (".Lost_temp0123456789abcdef.T618Preset");
    ASSERT_TRUE (getBankRoot().getChildFile ("P0.T618Preset").moveFileTo (temporary));
    // Dated eleven minutes back, so the file does not look like one that a save is writing at this
    // moment.
    ASSERT_TRUE (temporary.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (11)));

    Receiver receiver;
    BankPollThread thread (
        handOverToMessageThread<Receiver> (juce::WeakReference<Receiver> (&receiver), &Receiver::installIndex));
    ASSERT_TRUE (thread.startPass (nullptr, 1));
    ASSERT_TRUE (thread.waitUntilIdle (20000));
    t618test::pumpMessages (50);

    ASSERT_EQ (*receiver.installs, 1);
    // The name is what remains of the hidden file's name without the leading dot and the
    // "_temp0123456789abcdef" part.
    EXPECT_EQ (receiver.lastMessage, "Recovered the preset \"Lost\", which a save cut short had left hidden.");
    EXPECT_TRUE (getBankRoot().getChildFile ("Lost.T618Preset").existsAsFile());
}

TEST (BankPollThread, IsNamedForTheBank)
{
    EXPECT_STREQ (BankPollThread::threadName, "T618 preset bank poll");
}
