// The audio thread meters and feeds the taps while the message thread ticks, reads
// and drains them. Built with ThreadSanitizer this shows the hand-over is race-free.
// CI does not run that build (it compiles the framework a second time); by hand:
//
//   cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DT618_BUILD_BENCHMARKS=OFF
//         -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
//   setarch -R cmake --build build-tsan --target t618_tests_core -j4
//   setarch -R build-tsan/tests/t618_tests_core --gtest_filter='MeterThreads.*'
//
// (setarch -R: ThreadSanitizer cannot map its shadow memory under the kernel's
// full address-space randomisation.) Such a build leaves out the chain's wider
// vector kernels and the tests' allocation hook, which would run before the
// sanitizer has set itself up.

#include <gtest/gtest.h>

#include "core/PluginProcessor.h"

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace t618::core;

TEST (MeterThreads, AudioAndMessageThreadsShareMetersAndTapsSafely)
{
    constexpr int block = AnalyserTap::blockLength;
    PluginProcessor p;
    p.setRateAndBufferSizeDetails (48000.0, block);
    p.prepareToPlay (48000.0, block);
    for (auto* tap : { &p.getLevels().analyserIn(), &p.getLevels().analyserOut() })
    {
        std::vector<float> discard ((size_t) block);
        while (tap->read (discard.data()))
        {
        }
    }

    std::atomic<bool> stop { false };
    std::atomic<int> blocksProcessed { 0 };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, block);
            juce::MidiBuffer midi;
            for (int n = 1; ! stop.load(); ++n)
            {
                // Each block holds one value, its number scaled into (0, 1), and the
                // levels swing so the meters keep rising and falling.
                const float v = (float) (n % 1000) / 1000.0f;
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < block; ++i)
                        buffer.setSample (ch, i, v);
                {
                    // Under the callback lock, as the host's wrapper calls it.
                    const juce::ScopedLock hostLock (p.getCallbackLock());
                    p.processBlock (buffer, midi);
                }
                blocksProcessed.fetch_add (1);
                if (n % 64 == 0)
                    std::this_thread::yield();
            }
        });

    int readings = 0, blocksRead = 0, tornBlocks = 0, outOfRange = 0;
    float lastValue = -1.0f;
    std::vector<float> slot ((size_t) block);
    const auto end = juce::Time::getMillisecondCounter() + 3000;
    while (juce::Time::getMillisecondCounter() < end)
    {
        p.getHousekeeping().timerCallback (Housekeeping::meterTimer);
        p.getHousekeeping().timerCallback (Housekeeping::leftReleaseTimer);
        for (int direction = 0; direction < 2; ++direction)
            for (const bool linked : { false, true })
            {
                const float held = p.getLevels().getMeterLevel (linked, direction, false, 1);
                const float slow = p.getLevels().getSlowMeterLevel (linked, direction, 0);
                outOfRange += (! (held >= -100.0f && held <= 1.0f)) + (! (slow >= -100.0f && slow <= 1.0f));
                readings += 2;
            }
        while (p.getLevels().analyserIn().read (slot.data()))
        {
            ++blocksRead;
            const float first = slot.front();
            for (const float x : slot)
                tornBlocks += x != first;
            lastValue = first;
        }
        while (p.getLevels().analyserOut().read (slot.data()))
        {
        }
        juce::Thread::sleep (1);
    }
    stop = true;
    audio.join();

    EXPECT_GT (blocksProcessed.load(), 100);
    EXPECT_GT (blocksRead, 0);
    EXPECT_GE (lastValue, 0.0f);
    EXPECT_GT (readings, 0);
    EXPECT_EQ (tornBlocks, 0) << "a block read while it was written";
    EXPECT_EQ (outOfRange, 0) << "a meter reading outside -100..0 dB";
}
