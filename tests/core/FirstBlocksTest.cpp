// The audio thread's first blocks after a new instance's preparation write only to
// memory the preparation has touched: a first touch is a page fault, which can wait
// on the process's memory map.

#include "ProcessorRun.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <malloc.h>
#include <mutex>
#include <sys/resource.h>
#include <thread>

namespace
{
long threadMinorFaults()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

/** One thread that runs each job it is given, as a host's audio thread runs every
    instance's blocks: its stack, and the code of the audio path, stay in memory
    from one instance to the next. */
class AudioThread
{
public:
    AudioThread() : thread ([this] { loop(); }) {}

    ~AudioThread()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            quit = true;
        }
        given.notify_one();
        thread.join();
    }

    /** Runs the job on the thread and answers the minor page faults it took there. */
    long faultsOf (std::function<void()> newJob)
    {
        std::unique_lock<std::mutex> lock (mutex);
        job = std::move (newJob);
        given.notify_one();
        done.wait (lock, [this] { return ! job; });
        return faults;
    }

private:
    std::mutex mutex;
    std::condition_variable given, done;
    std::function<void()> job;
    long faults = 0;
    bool quit = false;
    std::thread thread;

    void loop()
    {
        std::unique_lock<std::mutex> lock (mutex);
        for (;;)
        {
            given.wait (lock, [this] { return quit || job; });
            if (quit)
                return;
            const long before = threadMinorFaults();
            job();
            faults = threadMinorFaults() - before;
            job = nullptr;
            done.notify_one();
        }
    }
};

constexpr int kBlock = 512;

/** A second of the test signal in blocks, filled before the audio thread takes them. */
std::vector<juce::AudioBuffer<float>> aSecondOfBlocks (double rate)
{
    std::vector<juce::AudioBuffer<float>> blocks ((size_t) std::ceil (rate / kBlock));
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        blocks[i].setSize (2, kBlock);
        t618test::fill (blocks[i], (long long) i * kBlock);
    }
    return blocks;
}

void process (t618::core::PluginProcessor& p, std::vector<juce::AudioBuffer<float>>& blocks)
{
    juce::MidiBuffer midi;
    for (auto& b : blocks)
        p.processBlock (b, midi);
}

class FirstBlocks : public ::testing::TestWithParam<double>
{
};
} // namespace

TEST_P (FirstBlocks, TakeNoPageFaultOnTheAudioThread)
{
    // Every buffer over 128 kB comes fresh from the system, as in a host whose other
    // tracks keep theirs (by default the threshold rises as such blocks are freed,
    // and a new instance could reuse pages an earlier test touched).
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    // A sanitiser's shadow memory is mapped on first touch, whoever touched the
    // memory itself first: its faults are not ours.
    GTEST_SKIP() << "page faults of a sanitiser's shadow memory";
#endif
    mallopt (M_MMAP_THRESHOLD, 128 * 1024);
    const double rate = GetParam();
    AudioThread audio;

    // An instance the thread has run already: its stack and the audio path's code
    // are in memory, as in a host running other tracks.
    auto running = t618test::makeProcessor (rate, kBlock);
    auto warmUp = aSecondOfBlocks (rate);
    audio.faultsOf ([&] { process (*running, warmUp); });

    auto added = t618test::makeProcessor (rate, kBlock);
    auto blocks = aSecondOfBlocks (rate);
    EXPECT_EQ (audio.faultsOf ([&] { process (*added, blocks); }), 0) << "at " << rate << " Hz";
}

INSTANTIATE_TEST_SUITE_P (Rates, FirstBlocks, ::testing::Values (44100.0, 96000.0, 192000.0));
