#include <benchmark/benchmark.h>

#include "dsp/API5500.h"
#include "dsp/EqBand.h"
#include "dsp/SoloListenFilter.h"

using namespace t618;
using namespace t618::dsp;

namespace
{
constexpr int blockSize = 512;

juce::AudioBuffer<double> noiseBlock()
{
    juce::AudioBuffer<double> b (2, blockSize);
    juce::Random r (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            b.setSample (ch, i, r.nextDouble() * 0.2 - 0.1);
    return b;
}

// One band with drift on and a running glide, as the audio chain runs it.
void eqBandBlock (benchmark::State& state)
{
    const int kind = (int) state.range (0);
    EqBand band (kind, "bench");
    band.prepare ({ 48000.0, (juce::uint32) blockSize, 2 });
    band.setFrequency (2000.0f);
    band.setGainDb (6.0f);
    band.setShape (EqBand::contour);
    band.setDriftTiming (0.05f, 16.0f);
    auto b = noiseBlock();
    float g = 0.0f;
    for (auto _ : state)
    {
        band.setGainDrift (0.003f, 0.004f);
        band.setGainDb ((g += 0.01f) > 12.0f ? (g = -12.0f) : g); // runs the law
        band.process (b);
        benchmark::DoNotOptimize (b.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (eqBandBlock)->Arg (2)->Arg (3);

void shelfBlock (benchmark::State& state)
{
    API5500 shelf ("bench");
    shelf.setMode (API5500::lowShelf);
    shelf.gainRampEnabled = true;
    shelf.prepare ({ 48000.0, (juce::uint32) blockSize, 2 });
    shelf.setCutoff (120.0);
    shelf.setGain (0.7);
    auto b = noiseBlock();
    for (auto _ : state)
    {
        shelf.processBlock (b);
        benchmark::DoNotOptimize (b.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (shelfBlock);

void soloListenBlock (benchmark::State& state)
{
    SoloListenFilter listen;
    listen.prepare (48000.0);
    SoloListenFilter::Sources s;
    auto b = noiseBlock();
    int band = 0;
    for (auto _ : state)
    {
        listen.process (b, (band++ / 8) % 4, s);
        benchmark::DoNotOptimize (b.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (soloListenBlock);
} // namespace
