// Cost of the filter sections in ns per channel-sample (counter "per_ch_sample",
// shown with SI prefixes: "5n" is 5 ns). Stereo noise in 512-sample blocks at
// 48 kHz, each section driven as the audio chain drives it.

#include <benchmark/benchmark.h>

#include "dsp/BandFilter.h"
#include "dsp/DelayLine.h"
#include "dsp/DriftingSvf.h"
#include "dsp/EqBand.h"
#include "dsp/SoloListenFilter.h"
#include "dsp/SteppedFilter.h"

#include <algorithm>
#include <array>
#include <memory>

using namespace t618;
using namespace t618::dsp;

namespace
{
constexpr int blockSize = 512;
constexpr int channels = 2;
constexpr double rate = 48000.0;
const juce::dsp::ProcessSpec spec { rate, (juce::uint32) blockSize, (juce::uint32) channels };

juce::AudioBuffer<double> noiseBlock()
{
    juce::AudioBuffer<double> b (channels, blockSize);
    juce::Random r (1);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < blockSize; ++i)
            b.setSample (ch, i, r.nextDouble() * 0.2 - 0.1);
    return b;
}

/** Runs fn on a fresh copy of the noise every iteration and reports the cost per channel-sample. */
template <typename Fn>
void runSection (benchmark::State& state, Fn&& fn)
{
    const auto source = noiseBlock();
    juce::AudioBuffer<double> work (channels, blockSize);
    for (auto _ : state)
    {
        // A plain copy of the samples is timed with the section (about 0.1 ns per sample).
        for (int ch = 0; ch < channels; ++ch)
            std::copy (source.getReadPointer (ch), source.getReadPointer (ch) + blockSize, work.getWritePointer (ch));
        fn (work);
        benchmark::DoNotOptimize (work.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    const auto items = (int64_t) state.iterations() * channels * blockSize;
    state.SetItemsProcessed (items);
    state.counters["per_ch_sample"] =
        benchmark::Counter ((double) items, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One band with drift on and a gain that moves every block, so its glide never rests.
void eqBandBlock (benchmark::State& state)
{
    const int kind = (int) state.range (0);
    EqBand band (kind, "bench");
    band.prepare (spec);
    band.setFrequency (2000.0f);
    band.setGainDb (6.0f);
    band.setShape (EqBand::contour);
    band.setDriftTiming (0.05f, 16.0f);
    float g = 0.0f;
    runSection (state,
                [&] (juce::AudioBuffer<double>& b)
                {
                    band.setGainDrift (0.003f, 0.004f);
                    band.setGainDb ((g += 0.01f) > 12.0f ? (g = -12.0f) : g); // runs the law
                    band.process (b);
                });
}
BENCHMARK (eqBandBlock)->Arg (2)->Arg (3);

// The four bands as the audio chain runs them: shapes Contour, Contour, Contour X2,
// Bell, fresh drift every block at the gain's amount, the drift intervals of LB..HB.
void bandsAsChain (benchmark::State& state)
{
    const float gainDb = (float) state.range (0);
    const int kinds[] { 2, 2, 3, 3 };
    const int shapes[] { EqBand::contour, EqBand::contour, EqBand::contourX2, EqBand::bell };
    const float freqs[] { 80.0f, 250.0f, 2500.0f, 9000.0f };
    const float intervals[] { 39.0f, 22.0f, 16.0f, 7.0f };
    const float driftPercent = gainDb == 0.0f ? 0.1f : 2.0f;
    std::array<std::unique_ptr<EqBand>, 4> bands;
    for (size_t b = 0; b < bands.size(); ++b)
    {
        bands[b] = std::make_unique<EqBand> (kinds[b], "bench");
        bands[b]->prepare (spec);
        bands[b]->setShape (shapes[b]);
        bands[b]->setFrequency (freqs[b]);
        bands[b]->setGainDb (gainDb);
    }
    Variation random;
    random.setSeed (5);
    runSection (state,
                [&] (juce::AudioBuffer<double>& b)
                {
                    for (size_t k = 0; k < bands.size(); ++k)
                    {
                        bands[k]->setGainDrift ((float) random.draw (driftPercent), (float) random.draw (driftPercent));
                        bands[k]->setDriftTiming ((float) random.draw (15.0), intervals[k]);
                    }
                    for (auto& band : bands)
                        band->process (b);
                });
}
BENCHMARK (bandsAsChain)->ArgName ("gain_db")->Arg (0)->Arg (6);

// One engine at rest (the high-rate low-pass, a band engine between glides).
void bandFilterStatic (benchmark::State& state)
{
    BandFilter f ((int) state.range (0));
    f.prepare (spec);
    f.setFrequency (1000.0f);
    f.setQ (0.7f);
    f.setGain (1.5f);
    f.reset();
    runSection (state, [&] (juce::AudioBuffer<double>& b) { f.process (b); });
}
BENCHMARK (bandFilterStatic)->ArgName ("type")->DenseRange (0, 3);

// The subsonic high-pass with its frequency jitter every 30 ms (a new glide each time).
void subsonicDrifting (benchmark::State& state)
{
    BandFilter f (BandFilter::highPass);
    f.prepare (spec);
    f.setQ (0.707f);
    Variation random;
    random.setSeed (3);
    int block = 0;
    runSection (state,
                [&] (juce::AudioBuffer<double>& b)
                {
                    if (block++ % 3 == 0)
                        f.setFrequency ((float) ((1.0 + random.draw (0.3)) * 4.92));
                    f.process (b);
                });
}
BENCHMARK (subsonicDrifting);

// A shelf as the chain runs it: its gain glide, at a gain (state.range: gain x 10).
void shelfBlock (benchmark::State& state)
{
    DriftingSvf shelf ("bench");
    shelf.setMode (DriftingSvf::lowShelf);
    shelf.setGainRampEnabled (true);
    shelf.prepare (spec);
    shelf.setCutoff (120.0);
    shelf.setGain ((double) state.range (0) / 10.0);
    runSection (state, [&] (juce::AudioBuffer<double>& b) { shelf.processBlock (b); });
}
BENCHMARK (shelfBlock)->ArgName ("gain_x10")->Arg (0)->Arg (7);

void steppedFilterBlock (benchmark::State& state)
{
    SteppedFilter f (state.range (0) == 0 ? SteppedFilter::Kind::highPass : SteppedFilter::Kind::lowPass);
    f.prepare (spec);
    f.setStep (4.0f, 1.002);
    runSection (state, [&] (juce::AudioBuffer<double>& b) { f.process (b); });
}
BENCHMARK (steppedFilterBlock)->ArgName ("lowpass")->Arg (0)->Arg (1);

void soloListenBlock (benchmark::State& state)
{
    SoloListenFilter listen;
    listen.prepare (rate);
    SoloListenFilter::Sources s;
    int band = 0;
    runSection (state, [&] (juce::AudioBuffer<double>& b) { listen.process (b, (band++ / 8) % 4, s); });
}
BENCHMARK (soloListenBlock);

// The latency delay of a dry path (a few dozen samples).
void delayLineBlock (benchmark::State& state)
{
    DelayLine line (500);
    line.prepare (spec);
    line.setDelaySamples (-1, 45.0);
    runSection (state, [&] (juce::AudioBuffer<double>& b) { line.delayBlock (b); });
}
BENCHMARK (delayLineBlock);
} // namespace
