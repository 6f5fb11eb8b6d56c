// Message-thread and audio-thread services of the processor.
//
// BM_CurveMeasurement/<rate>: one measurement of the EQ curve (a small impulse through
// the "iir" chain, 8192 samples, plus the 8192-point FFT), as housekeeping runs it.
// The target is under 2 ms on one core.
// BM_MetersAndTaps: the audio thread's share per 512-sample stereo block (input and
// output meters, the mono mix into both analyser taps) with a consumer draining the
// taps; compare with BM_Chain's time per block.

#include <benchmark/benchmark.h>

#include "core/AnalyserFeed.h"
#include "core/LevelMeters.h"
#include "core/PluginProcessor.h"
#include "model/Identifiers.h"

#include <cmath>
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
    p.timerCallback (PluginProcessor::housekeepingTimer);

    for (auto _ : state)
        p.measureCurve();
    benchmark::DoNotOptimize (p.copyCurveMagnitudes());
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
} // namespace

BENCHMARK (BM_CurveMeasurement)->Arg (48000)->Arg (96000)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_MetersAndTaps)->Unit (benchmark::kMicrosecond);
