// Cost of the colour stages in ns per channel-sample (counter "per_ch_sample",
// shown with SI prefixes: "25n" is 25 ns). Stereo, 512-sample blocks at 48 kHz;
// the oversampled sections run the same code on longer blocks.

#include <benchmark/benchmark.h>

#include "dsp/HalfBandOversampler.h"
#include "dsp/MixStage.h"
#include "dsp/OutputSection.h"
#include "dsp/SaturatorStages.h"
#include "dsp/SoundConstants.h"
#include "dsp/TransformerStages.h"

#include <cmath>

using namespace t618;
using namespace t618::dsp;

namespace
{
constexpr int kChannels = 2;
constexpr int kBlock = 512;
constexpr double kRate = 48000.0;

const juce::dsp::ProcessSpec kSpec { kRate, (juce::uint32) kBlock, (juce::uint32) kChannels };

juce::AudioBuffer<double> makeSignal (double level = 1.0)
{
    juce::AudioBuffer<double> b (kChannels, kBlock);
    for (int c = 0; c < kChannels; ++c)
        for (int i = 0; i < kBlock; ++i)
            b.setSample (c, i, level * (0.5 * std::sin (0.013 * i + c) + 0.2 * std::sin (0.21 * i)));
    return b;
}

/** Runs fn on a fresh copy of the signal every iteration and reports the cost per channel-sample. */
template <typename Fn>
void runStage (benchmark::State& state, Fn&& fn, double level = 1.0)
{
    const auto source = makeSignal (level);
    juce::AudioBuffer<double> work (kChannels, kBlock);
    for (auto _ : state)
    {
        // Timed with the copy (about 0.1 ns per sample, see BM_CopyOnly): pausing the timer costs far more.
        work.makeCopyOf (source, true);
        fn (work);
        benchmark::DoNotOptimize (work.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    const auto items = (int64_t) state.iterations() * kChannels * kBlock;
    state.SetItemsProcessed (items);
    state.counters["per_ch_sample"] =
        benchmark::Counter ((double) items, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void unitBench (benchmark::State& state, int mode, bool perSample)
{
    RateContext context;
    context.setSampleRate (kRate);
    SaturationUnit unit (&context);
    unit.prepare (kRate);
    unit.setMode (mode);
    unit.setSmootherCutoff (25.0f);
    unit.setDrive (0.5f);
    runStage (state,
              [&] (juce::AudioBuffer<double>& b)
              {
                  for (int c = 0; c < kChannels; ++c)
                  {
                      double* x = b.getWritePointer (c);
                      if (perSample)
                          for (int i = 0; i < kBlock; ++i)
                              unit.processSample (x[i], c);
                      else
                          unit.processBlock (x, kBlock, c);
                  }
              });
}
} // namespace

static void BM_CopyOnly (benchmark::State& s)
{
    runStage (s, [] (auto&) {});
}
static void BM_UnitCubicBlock (benchmark::State& s)
{
    unitBench (s, 0, false);
}
static void BM_UnitFoldBlock (benchmark::State& s)
{
    unitBench (s, 1, false);
}
static void BM_UnitFoldPerSample (benchmark::State& s)
{
    unitBench (s, 1, true);
}

static void BM_DriveCell (benchmark::State& state)
{
    RateContext context;
    DriveCell cell (&context);
    cell.prepare (kSpec, -100.0f);
    cell.setVariant (true);
    cell.setLevel (-40.0f);
    runStage (state, [&] (auto& b) { cell.process (b); });
}

static void BM_StagedDriveCell (benchmark::State& state)
{
    RateContext context;
    StagedDriveCell cell (&context);
    cell.prepare (kSpec);
    cell.setDrive (1.5f);
    runStage (state, [&] (auto& b) { cell.process (b); });
}

static void BM_SaturatorPair (benchmark::State& state)
{
    RateContext context;
    SaturatorPair pair (&context);
    pair.prepare (kSpec);
    pair.setParameters (sound::kOutputCubicDrive, sound::kOutputFoldDrive);
    runStage (state, [&] (auto& b) { pair.process (b); });
}

static void BM_SaturatorQuad (benchmark::State& state)
{
    RateContext context;
    SaturatorQuad quad (&context);
    quad.prepare (kSpec);
    quad.setParameters (sound::kOutputQuadAmount, sound::kOutputCubicDrive, sound::kOutputFoldDrive);
    runStage (state, [&] (auto& b) { quad.process (b); });
}

static void BM_VoicingStage (benchmark::State& state)
{
    RateContext context;
    VoicingStage stage (&context);
    stage.prepare (kSpec, -100.0f);
    stage.setParameter (2, sound::kVoicingStagedDriveCeiling);
    stage.setSmootherCutoff (25.0f);
    stage.setParameter (0, 60.0f);
    runStage (state, [&] (auto& b) { stage.process (b); });
}

static void BM_ParallelDriveStage (benchmark::State& state)
{
    RateContext context;
    ParallelDriveStage stage (&context);
    stage.prepare (kSpec, -100.0f);
    stage.setParameter (2, sound::kParallelStagedDrive);
    stage.setSmootherCutoff (25.0f);
    stage.setParameter (0, 0.0f);
    stage.setParameter (1, 0.5f);
    runStage (state, [&] (auto& b) { stage.process (b); });
}

// Loud input holds the side-chain control at 1 (the bell is rebuilt only when it
// moves); quiet input (-40 dB, under the threshold) moves it every sample.
static void tremorBench (benchmark::State& state, double level)
{
    TremorStage stage;
    stage.prepare (kSpec);
    stage.centreHz.setCurrentAndTargetValue (23.4);
    stage.bellGainDb.setCurrentAndTargetValue (1.0);
    stage.bellDepthDb.setCurrentAndTargetValue (1.0);
    stage.harmonicMix.setCurrentAndTargetValue (1.0);
    stage.stale.store (true);
    runStage (
        state, [&] (auto& b) { stage.process (b); }, level);
}

// At Tremor Gain 0 the stage passes a signal exactly while its side chain follows
// it; silence costs nothing once what the stage holds has died away.
static void tremorAtZeroBench (benchmark::State& state, double level)
{
    TremorStage stage;
    stage.prepare (kSpec);
    runStage (
        state, [&] (auto& b) { stage.process (b); }, level);
}

static void transformerBench (benchmark::State& state, double level)
{
    TransformerDrive drive;
    drive.prepare (kSpec);
    runStage (
        state, [&] (auto& b) { drive.process (b); }, level);
}

static void BM_TremorStage (benchmark::State& s)
{
    tremorBench (s, 1.0);
}
static void BM_TremorStageQuiet (benchmark::State& s)
{
    tremorBench (s, 0.01);
}
static void BM_TremorStageAtZero (benchmark::State& s)
{
    tremorAtZeroBench (s, 1.0);
}
static void BM_TremorStageAtZeroSilent (benchmark::State& s)
{
    tremorAtZeroBench (s, 0.0);
}
static void BM_TransformerDrive (benchmark::State& s)
{
    transformerBench (s, 1.0);
}
static void BM_TransformerDriveQuiet (benchmark::State& s)
{
    transformerBench (s, 0.01);
}

static void BM_MixStage (benchmark::State& state)
{
    MixStage stage;
    stage.prepare (kSpec);
    stage.setMix (0.3f);
    const auto processed = makeSignal();
    runStage (state,
              [&] (auto& b)
              {
                  stage.wetBuffer.makeCopyOf (processed, true);
                  stage.process (b);
              });
}

// The Hammer's output saturators (the output unit, the pair and the quad) as the
// chain runs them at voicing 0: raised 6 dB, shaped, lowered again.
static void BM_OutputSaturators (benchmark::State& state)
{
    RateContext context;
    context.setSampleRate (kRate);
    OutputSection section (context);
    section.prepare (kSpec, 0.0f);
    section.setVoicing (0.0f);
    section.setGainPair (6.0, 6.0);
    LinearRamp on;
    on.reset (1, 1.0);
    runStage (state, [&] (auto& b) { section.processBaseRate (b, kBlock, on, false); });
}

// One section's round trip through 4x oversampling (up, then down) at 48 kHz: the
// framework's oversampler the chain used to run, and the chain's own.
template <typename Oversampler>
static void oversamplingBench (benchmark::State& state, Oversampler& os)
{
    os.initProcessing ((size_t) kBlock);
    runStage (state,
              [&] (juce::AudioBuffer<double>& b)
              {
                  juce::dsp::AudioBlock<double> block (b);
                  os.processSamplesUp (block);
                  os.processSamplesDown (block);
              });
}

static void BM_Oversampling4xFramework (benchmark::State& state)
{
    juce::dsp::Oversampling<double> os ((size_t) kChannels, 2,
                                        juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR, true, true);
    oversamplingBench (state, os);
}

static void BM_Oversampling4xChain (benchmark::State& state)
{
    HalfBandOversampler os (kChannels, 2);
    oversamplingBench (state, os);
}

BENCHMARK (BM_CopyOnly);
BENCHMARK (BM_UnitCubicBlock);
BENCHMARK (BM_UnitFoldBlock);
BENCHMARK (BM_UnitFoldPerSample);
BENCHMARK (BM_DriveCell);
BENCHMARK (BM_StagedDriveCell);
BENCHMARK (BM_SaturatorPair);
BENCHMARK (BM_SaturatorQuad);
BENCHMARK (BM_VoicingStage);
BENCHMARK (BM_ParallelDriveStage);
BENCHMARK (BM_TremorStage);
BENCHMARK (BM_TremorStageQuiet);
BENCHMARK (BM_TremorStageAtZero);
BENCHMARK (BM_TremorStageAtZeroSilent);
BENCHMARK (BM_TransformerDrive);
BENCHMARK (BM_TransformerDriveQuiet);
BENCHMARK (BM_MixStage);
BENCHMARK (BM_OutputSaturators);
BENCHMARK (BM_Oversampling4xFramework);
BENCHMARK (BM_Oversampling4xChain);
