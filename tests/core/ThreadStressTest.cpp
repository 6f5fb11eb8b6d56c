// Every thread a VST 3 host runs on Linux, at once, for a few seconds, with closed
// instances that stand by:
// - the wrapper's own message thread runs the framework's loop (the instances'
//   timers, the standby watch) and, every 15 ms, an edit of an instance as a host's
//   mixer makes it with the window closed: begin gesture, value, end gesture;
// - the host's main thread saves, restores, re-prepares, creates and destroys
//   instances every 20 to 60 ms;
// - an audio thread per instance hands over blocks, with three parameters automated
//   a block as the VST 3 wrapper passes them on while the transport runs, and
//   silence while it stands still (so an instance stands by).
// The run ends by itself. A thread that makes no progress for seconds is a
// deadlock and fails the test instead of hanging it; the body runs in a process of
// its own (a death test, the test program run again for this test alone), so a
// lock cycle the kernel refuses (the framework's locks inherit priority, and glibc
// aborts the process on a cycle of them) fails this test only.
//
// Half the instances are quiet (transport stopped, no edits of their own) so that
// they stand by. Restores go to instances that stand by and start shortly before an
// edit is due, and that edit goes to the instance being restored: a session
// restored while the user moves a closed instance's control is what meets the two
// threads' locks, and so it comes within seconds rather than minutes.
//
// The choices are seeded: T618_STRESS_SEED picks another sequence, and
// T618_STRESS_SECONDS runs longer (scripts/tsan.sh). Thread timing still differs
// from run to run: a failure names the seed and the thread that stopped.

#include <gtest/gtest.h>

#include "common/MessagePump.h"
#include "common/ProgressWatchdog.h"
#include "core/PluginProcessor.h"
#include "model/ParameterTable.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

// Defined by gtest, left out of its headers.
GTEST_DECLARE_bool_ (death_test_use_fork);

using namespace t618;
using namespace t618::core;

namespace
{
using Random = std::mt19937;

int pick (Random& random, int count)
{
    return (int) (random() % (std::uint32_t) count);
}

float pickUnit (Random& random)
{
    return std::uniform_real_distribution<float> (0.0f, 1.0f) (random);
}

int environmentNumber (const char* name, int fallback)
{
    const char* text = std::getenv (name);
    return text != nullptr && *text != 0 ? std::atoi (text) : fallback;
}

struct StressPlan
{
    std::uint32_t seed = 1;
    int seconds = 4;
    int instances = 8;
    int editPeriodMs = 15;
    int hostPauseMinMs = 20, hostPauseMaxMs = 60;
    /** No progress for this long is a deadlock (generous: a sanitizer build is slow). */
    int stallMs = 8000;

    static StressPlan fromEnvironment()
    {
        StressPlan plan;
        plan.seed = (std::uint32_t) environmentNumber ("T618_STRESS_SEED", (int) plan.seed);
        plan.seconds = environmentNumber ("T618_STRESS_SECONDS", plan.seconds);
        return plan;
    }
};

/** What a run did, for its closing line. */
struct StressCounts
{
    std::atomic<int> blocks { 0 }, automations { 0 }, edits { 0 }, editsOfStandingBy { 0 }, editsMeetingRestore { 0 },
        saves { 0 }, restores { 0 }, restoresOfStandingBy { 0 }, preparations { 0 }, replacements { 0 };

    std::string describe() const
    {
        char text[400];
        std::snprintf (text, sizeof (text),
                       "%d blocks, %d automated values, %d edits (%d of instances standing by, %d meeting a "
                       "restore), %d saves, %d restores (%d of instances standing by), %d preparations, %d "
                       "instances replaced",
                       blocks.load(), automations.load(), edits.load(), editsOfStandingBy.load(),
                       editsMeetingRestore.load(), saves.load(), restores.load(), restoresOfStandingBy.load(),
                       preparations.load(), replacements.load());
        return text;
    }
};

constexpr int automatedPerBlock = 3;
constexpr int maxBlock = 512;
constexpr int channels = 2;
/** How long before an edit is due a restore may start: about its own length. */
constexpr int restoreLeadMicros = 1000;

/** A processor as the host holds it, with the audio thread the host runs for it. */
class HostedInstance
{
public:
    /** A quiet instance's transport stands still: its audio thread hands over silence. */
    HostedInstance (int number, bool quietInstance, std::uint32_t seed, t618test::ProgressWatchdog& watchdog,
                    StressCounts& counts)
        : quiet (quietInstance), random (seed), dog (watchdog), counted (counts)
    {
        processor = std::make_unique<PluginProcessor>();
        // The host's automation lanes: three continuous parameters.
        std::vector<int> ranged;
        for (int i = 0; i < param::count; ++i)
            if (! parameterSpec (i).isToggle())
                ranged.push_back (i);
        for (auto& lane : lanes)
            lane = ranged[(size_t) pick (random, (int) ranged.size())];
        playing = ! quiet && pick (random, 2) == 0;
        prepare (48000.0, maxBlock);
        beatSlot = dog.watch ("audio " + std::to_string (number));
        audio = std::thread ([this] { runAudio(); });
    }

    ~HostedInstance()
    {
        dog.unwatch (beatSlot);
        stopping.store (true);
        audio.join();
        // As the VST 3 wrapper on Linux releases it: under the message-manager lock.
        const juce::MessageManagerLock lock;
        processor.reset();
    }

    PluginProcessor& get() noexcept { return *processor; }
    bool isQuiet() const noexcept { return quiet; }

    /** The host deactivates it, prepares it again and reactivates it; no block runs meanwhile. */
    void prepareAgain (double rate, int block)
    {
        const std::lock_guard<std::mutex> inactive (activation);
        processor->releaseResources();
        prepare (rate, block);
    }

private:
    void prepare (double rate, int block)
    {
        processor->setRateAndBufferSizeDetails (rate, block);
        processor->prepareToPlay (rate, block);
        blockSize = block;
        blockMs = juce::jmax (1, (int) std::lround (1000.0 * block / rate));
    }

    void runAudio()
    {
        juce::AudioBuffer<float> buffer (channels, maxBlock);
        juce::MidiBuffer midi;
        long long position = 0;
        while (! stopping.load())
        {
            int ms = 1;
            {
                const std::lock_guard<std::mutex> active (activation);
                // The transport starts and stops now and then.
                if (! quiet && pick (random, 100) == 0)
                    playing = ! playing;
                if (playing)
                    automate();
                buffer.setSize (channels, blockSize, false, false, true);
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, playing ? 0.25f * std::sin (0.03f * (float) (position + i)) : 0.0f);
                position += blockSize;
                {
                    const juce::ScopedLock callback (processor->getCallbackLock());
                    processor->processBlock (buffer, midi);
                }
                ms = blockMs;
            }
            counted.blocks++;
            dog.beat (beatSlot);
            // In real time, about.
            std::this_thread::sleep_for (std::chrono::milliseconds (ms));
        }
    }

    /** As the VST 3 wrapper hands a block's parameter changes on, before the block. */
    void automate()
    {
        for (const int lane : lanes)
        {
            auto& parameter = processor->getParameterRows().parameter ((param::Index) lane);
            const float value = pickUnit (random);
            if (parameter.getValue() == value)
                continue;
            parameter.setValue (value);
            parameter.sendValueChangedMessageToListeners (value);
            counted.automations++;
        }
    }

    std::unique_ptr<PluginProcessor> processor;
    const bool quiet;
    Random random; // the audio thread's, after construction
    t618test::ProgressWatchdog& dog;
    StressCounts& counted;
    std::array<int, automatedPerBlock> lanes {};
    bool playing = false;
    std::mutex activation; // held while a block runs, and while the host prepares
    int blockSize = maxBlock, blockMs = 1;
    int beatSlot = 0;
    std::atomic<bool> stopping { false };
    std::thread audio;
};

class StressRun
{
public:
    explicit StressRun (const StressPlan& p)
        : plan (p), dog (p.stallMs, "seed " + std::to_string (p.seed)), slots ((size_t) p.instances)
    {
    }

    /** Runs the plan; answers what it did. */
    std::string run()
    {
        Random random (plan.seed);
        const int hostBeat = dog.watch ("host (main)");
        startMessageThread();
        makeSessions (random);
        for (int i = 0; i < plan.instances; ++i)
            replace (i, random);
        dog.beat (hostBeat);

        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (plan.seconds);
        while (std::chrono::steady_clock::now() < end)
        {
            const auto step = pickStep (random);
            pauseBefore (step, random);
            runStep (step, random);
            dog.beat (hostBeat);
        }

        for (int i = 0; i < plan.instances; ++i)
        {
            std::unique_ptr<HostedInstance> gone;
            {
                const juce::MessageManagerLock lock;
                const std::lock_guard<std::mutex> table (slotsLock);
                gone = std::move (slots[(size_t) i]);
            }
            gone.reset();
            dog.beat (hostBeat);
        }
        stopMessageThread();
        dog.unwatch (hostBeat);
        return counts.describe();
    }

private:
    //==========================================================================
    // The host's main thread.

    /** A few sessions to restore, each with every parameter somewhere else. */
    void makeSessions (Random& random)
    {
        auto scratch = std::make_unique<PluginProcessor>();
        for (auto& session : sessions)
        {
            for (int i = 0; i < param::count; ++i)
                scratch->getParameterRows().parameter ((param::Index) i).setValueNotifyingHost (pickUnit (random));
            scratch->getStateInformation (session);
        }
        const juce::MessageManagerLock lock;
        scratch.reset();
    }

    enum class HostStep
    {
        restore,
        save,
        prepare,
        replace
    };

    static HostStep pickStep (Random& random)
    {
        const int choice = pick (random, 100);
        return choice < 60   ? HostStep::restore
               : choice < 75 ? HostStep::save
               : choice < 90 ? HostStep::prepare
                             : HostStep::replace;
    }

    /** 20 to 60 ms; a restore then waits on to start shortly before an edit is due
        (up to one edit period more), so that the edit comes while it runs. */
    void pauseBefore (HostStep step, Random& random)
    {
        using namespace std::chrono;
        auto end = steady_clock::now()
                   + milliseconds (plan.hostPauseMinMs + pick (random, plan.hostPauseMaxMs - plan.hostPauseMinMs + 1));
        if (step == HostStep::restore)
        {
            auto due = steady_clock::time_point (steady_clock::duration (nextEditDue.load()));
            while (due < end)
                due += milliseconds (plan.editPeriodMs);
            end = due - microseconds (pick (random, restoreLeadMicros));
        }
        std::this_thread::sleep_until (end);
    }

    void runStep (HostStep step, Random& random)
    {
        switch (step)
        {
            case HostStep::restore: restore (random); break;
            case HostStep::save: save (random); break;
            case HostStep::prepare: prepareAgain (random); break;
            case HostStep::replace: replace (pick (random, plan.instances), random); break;
        }
    }

    /** Half the slots hold quiet instances: transport stopped, no edits but those
        that meet a restore; they stand by a second or so after they were last moved. */
    bool isQuietSlot (int slot) const noexcept { return slot < (plan.instances + 1) / 2; }

    /** A slot whose instance stands by, or a busy one when none does (a quiet one
        moved now would stand by later). */
    int pickForRestore (Random& random)
    {
        std::vector<int> standing, busy;
        for (int i = 0; i < plan.instances; ++i)
        {
            if (slots[(size_t) i]->get().getHousekeeping().isStandingBy())
                standing.push_back (i);
            if (! isQuietSlot (i))
                busy.push_back (i);
        }
        auto& from = ! standing.empty() ? standing : ! busy.empty() ? busy : standing;
        if (from.empty())
            return pick (random, plan.instances);
        return from[(size_t) pick (random, (int) from.size())];
    }

    void restore (Random& random)
    {
        const int slot = pickForRestore (random);
        auto& p = slots[(size_t) slot]->get();
        if (p.getHousekeeping().isStandingBy())
            counts.restoresOfStandingBy++;
        // Another session than the last one restored into it, so every value moves.
        auto& last = lastSession[(size_t) slot];
        last = (last + 1 + pick (random, (int) sessions.size() - 1)) % (int) sessions.size();
        const auto& session = sessions[(size_t) last];
        restoring.store (slot);
        p.setStateInformation (session.getData(), (int) session.getSize());
        restoring.store (-1);
        counts.restores++;
    }

    void save (Random& random)
    {
        juce::MemoryBlock chunk;
        slots[(size_t) pick (random, plan.instances)]->get().getStateInformation (chunk);
        counts.saves++;
    }

    void prepareAgain (Random& random)
    {
        static constexpr double rates[] { 44100.0, 48000.0, 96000.0 };
        static constexpr int blocks[] { 128, 256, maxBlock };
        slots[(size_t) pick (random, plan.instances)]->prepareAgain (rates[pick (random, 3)], blocks[pick (random, 3)]);
        counts.preparations++;
    }

    /** The instance in the slot destroyed (as the wrapper releases it) and a new one made. */
    void replace (int slot, Random& random)
    {
        std::unique_ptr<HostedInstance> gone;
        {
            // The message thread reads the slots between its messages: it waits in this lock.
            const juce::MessageManagerLock lock;
            const std::lock_guard<std::mutex> table (slotsLock);
            gone = std::move (slots[(size_t) slot]);
        }
        if (gone != nullptr)
            counts.replacements++;
        gone.reset();
        auto made = std::make_unique<HostedInstance> (++instancesMade, isQuietSlot (slot), random(), dog, counts);
        const std::lock_guard<std::mutex> table (slotsLock);
        slots[(size_t) slot] = std::move (made);
    }

    //==========================================================================
    // The wrapper's message thread.

    void startMessageThread()
    {
        messageThread = std::thread ([this] { runMessageThread(); });
        while (! messageThreadTookOver.load())
            std::this_thread::yield();
    }

    void stopMessageThread()
    {
        messageThreadStopping.store (true);
        messageThread.join();
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    }

    void runMessageThread()
    {
        Random random (plan.seed ^ 0x9e3779b9u);
        const int beatSlot = dog.watch ("message");
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        auto nextEdit = std::chrono::steady_clock::now();
        nextEditDue.store (nextEdit.time_since_epoch().count());
        messageThreadTookOver.store (true);
        while (! messageThreadStopping.load())
        {
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
            if (std::chrono::steady_clock::now() >= nextEdit)
            {
                nextEdit += std::chrono::milliseconds (plan.editPeriodMs);
                nextEditDue.store (nextEdit.time_since_epoch().count());
                edit (random);
            }
            dog.beat (beatSlot);
        }
        dog.unwatch (beatSlot);
    }

    /** The instance the host restores when it stands by; else a busy one. */
    void edit (Random& random)
    {
        const std::lock_guard<std::mutex> table (slotsLock);
        const int restored = restoring.load();
        HostedInstance* target = nullptr;
        if (restored >= 0 && slots[(size_t) restored] != nullptr
            && slots[(size_t) restored]->get().getHousekeeping().isStandingBy())
        {
            target = slots[(size_t) restored].get();
            counts.editsMeetingRestore++;
        }
        else
        {
            std::vector<HostedInstance*> busy;
            for (int i = 0; i < plan.instances; ++i)
                if (! isQuietSlot (i) && slots[(size_t) i] != nullptr)
                    busy.push_back (slots[(size_t) i].get());
            if (busy.empty())
                return;
            target = busy[(size_t) pick (random, (int) busy.size())];
        }
        if (target->get().getHousekeeping().isStandingBy())
            counts.editsOfStandingBy++;
        auto& parameter = target->get().getParameterRows().parameter ((param::Index) pick (random, param::count));
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (pickUnit (random));
        parameter.endChangeGesture();
        counts.edits++;
    }

    const StressPlan plan;
    t618test::ProgressWatchdog dog;
    StressCounts counts;
    std::array<juce::MemoryBlock, 4> sessions;
    std::array<int, 64> lastSession {};
    // Written by the host under the message-manager lock; read by the message thread.
    std::vector<std::unique_ptr<HostedInstance>> slots;
    std::mutex slotsLock;
    std::atomic<int> restoring { -1 };
    /** When the message thread's next edit is due (steady clock ticks). */
    std::atomic<std::chrono::steady_clock::rep> nextEditDue { 0 };
    int instancesMade = 0;
    std::thread messageThread;
    std::atomic<bool> messageThreadTookOver { false }, messageThreadStopping { false };
};

/** The death test's child: runs the plan and ends the process, 0 when it ran through. */
void runStressAndExit (const StressPlan& plan)
{
    const auto did = StressRun (plan).run();
    std::fprintf (stderr, "stress (seed %u, %d s): %s\n", plan.seed, plan.seconds, did.c_str());
    std::fflush (stderr);
    // exit() skips the test program's framework initialiser, which lives on main's
    // stack: its timer thread would run on while exit destroys the statics it uses.
    juce::DeletedAtShutdown::deleteAll();
    std::exit (::testing::Test::HasFailure() ? 1 : 0);
}
} // namespace

TEST (ThreadStress, HostThreadsOverStandingByInstancesRunThroughWithoutDeadlock)
{
    // Run again in a fresh process, for this test alone, started by fork and exec (the
    // sanitizers see a fork; gtest's own clone would pass them by).
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    GTEST_FLAG_SET (death_test_use_fork, true);
    const auto plan = StressPlan::fromEnvironment();
    EXPECT_EXIT (runStressAndExit (plan), ::testing::ExitedWithCode (0), "")
        << "seed " << plan.seed << " (T618_STRESS_SEED); exit status " << t618test::ProgressWatchdog::stallExitCode
        << " is the watchdog's, SIGABRT a lock cycle glibc refused";
}
