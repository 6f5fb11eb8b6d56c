// Message-thread and audio-thread services of the processor.
//
// BM_CurveMeasurement/<rate>: one measurement of the EQ curve (a small impulse through
// the "iir" chain, 8192 samples, plus the 8192-point FFT), as housekeeping runs it.
// The target is under 2 ms on one core.
// BM_MetersAndTaps: the audio thread's share per 512-sample stereo block (input and
// output meters, the mono mix into both analyser taps) with a consumer draining the
// taps; compare with BM_Chain's time per block.
// BM_IdleInstanceWakeups/<instances>/<blocks>/<spread>: closed instances, prepared,
// with the transport stopped: the host makes no process calls (blocks 0), or a fake
// host's audio thread hands every instance a silent 512-sample block every 10.7 ms
// (1). The instances are made one right after the other (spread 0), so that their
// timers fire together, or 37 ms apart with the message loop running in between
// (1), as a host loading a session may make them, so that each fires on its own.
// After 8 s of settling (the parameter tree's flush timer slows down over 6 s) the
// message loop runs for 5 s; counters: wake-ups a second (voluntary context switches)
// of the whole process but the fake host's audio thread (process_per_s), of the
// message thread, of the framework's timer thread and of every other thread. Target:
// under 50 a second with 64 instances.

#include <benchmark/benchmark.h>

#include "core/AnalyserFeed.h"
#include "core/LevelMeters.h"
#include "core/PluginProcessor.h"
#include "model/Identifiers.h"
#include "tools/bench/MessageLoop.h"
#include "tools/bench/ThreadWakeups.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace t618;
using namespace t618::core;

namespace
{
void BM_CurveMeasurement (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    PluginProcessor p;
    p.setRateAndBufferSizeDetails (rate, 512);
    p.prepareToPlay (rate, 512);
    auto* gain = p.getValueTreeState().getParameter (ids::eq2GainSldr);
    gain->setValueNotifyingHost (0.75f);
    p.getHousekeeping().timerCallback (Housekeeping::housekeepingTimer);

    for (auto _ : state)
        p.getCurve().measure();
    benchmark::DoNotOptimize (p.getCurve().copyMagnitudes());
}

void BM_MetersAndTaps (benchmark::State& state)
{
    constexpr int block = 512;
    LevelMeters meters;
    AnalyserFeed feed;
    feed.prepare (block);

    juce::AudioBuffer<double> buffer (2, block);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
            buffer.setSample (ch, i, 0.3 * std::sin (0.02 * i + ch));

    std::vector<float> drained ((size_t) AnalyserTap::blockLength);
    int n = 0;
    for (auto _ : state)
    {
        meters.updateInputMeters (buffer, 2);
        feed.push (buffer, feed.analyserIn, false);
        feed.push (buffer, feed.analyserOut, false);
        meters.updateOutputMeters (buffer, 2);

        // The message thread's side, outside the audio thread's cost in a real host.
        if (++n % 64 == 0)
        {
            state.PauseTiming();
            meters.tick();
            while (feed.analyserIn.read (drained.data()) && feed.analyserOut.read (drained.data()))
            {
            }
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * block * 2);
}

/** A host's audio thread with the transport stopped: a silent block for every
    instance every 512 samples at 48 kHz, under each one's callback lock. */
class SilentHostAudio
{
public:
    explicit SilentHostAudio (std::vector<std::unique_ptr<PluginProcessor>>& instances)
        : thread ([this, &instances] { run (instances); })
    {
        while (tid.load() == 0)
            std::this_thread::yield();
    }

    ~SilentHostAudio()
    {
        running.store (false);
        thread.join();
    }

    long threadId() const noexcept { return tid.load(); }

private:
    void run (std::vector<std::unique_ptr<PluginProcessor>>& instances)
    {
        tid.store ((long) syscall (SYS_gettid));
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        const auto blockTime = std::chrono::microseconds ((long) (1.0e6 * 512 / 48000.0));
        auto next = std::chrono::steady_clock::now();
        while (running.load())
        {
            for (auto& p : instances)
            {
                buffer.clear();
                const juce::ScopedLock hostLock (p->getCallbackLock());
                p->processBlock (buffer, midi);
            }
            next += blockTime;
            std::this_thread::sleep_until (next);
        }
    }

    std::atomic<bool> running { true };
    std::atomic<long> tid { 0 };
    std::thread thread;
};

void BM_IdleInstanceWakeups (benchmark::State& state)
{
    constexpr int settleMs = 8000, measureMs = 5000;
    const juce::ScopedJuceInitialiser_GUI gui;
    std::vector<std::unique_ptr<PluginProcessor>> instances;
    for (int i = 0; i < state.range (0); ++i)
    {
        auto p = std::make_unique<PluginProcessor>();
        p->setRateAndBufferSizeDetails (48000.0, 512);
        p->prepareToPlay (48000.0, 512);
        instances.push_back (std::move (p));
        if (state.range (2) != 0)
            t618bench::runMessageLoop (37);
    }
    std::unique_ptr<SilentHostAudio> audio;
    if (state.range (1) != 0)
        audio = std::make_unique<SilentHostAudio> (instances);

    for (auto _ : state)
    {
        t618bench::runMessageLoop (settleMs);
        const auto before = t618bench::readThreadWakeups();
        const double seconds = t618bench::runMessageLoop (measureMs);
        const auto counts = t618bench::wakeupsBetween (before, t618bench::readThreadWakeups());

        const long messageThread = (long) getpid();
        double process = 0.0, message = 0.0, timerThread = 0.0, others = 0.0;
        for (const auto& [tid, thread] : counts)
        {
            if (audio != nullptr && tid == audio->threadId())
                continue;
            const double perSecond = (double) thread.wakeups / seconds;
            process += perSecond;
            if (tid == messageThread)
                message += perSecond;
            else if (thread.name == "JUCE Timer")
                timerThread += perSecond;
            else
                others += perSecond;
        }
        state.counters["process_per_s"] = process;
        state.counters["message_per_s"] = message;
        state.counters["timer_thread_per_s"] = timerThread;
        state.counters["others_per_s"] = others;
    }
    audio.reset();
}
} // namespace

BENCHMARK (BM_CurveMeasurement)->Arg (48000)->Arg (96000)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_MetersAndTaps)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_IdleInstanceWakeups)
    ->ArgNames ({ "instances", "blocks", "spread" })
    ->Args ({ 1, 0, 0 })
    ->Args ({ 1, 1, 0 })
    ->Args ({ 64, 0, 0 })
    ->Args ({ 64, 1, 0 })
    ->Args ({ 64, 0, 1 })
    ->Args ({ 64, 1, 1 })
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);
