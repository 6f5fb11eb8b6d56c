/*
 * Turns audio blocks into mono float samples and appends them to the analyser taps. General blocks
 * are mixed in the shared scratch and then copied, while stereo ones are mixed directly into the
 * tap's unfinished block. The last two methods are the fallback halves of mixTarget and takeMix,
 * which must run as a pair with no other write to that tap or use of the scratch between them.
 */
#include "core/AnalyserFeed.h"

#include "dsp/VectorLoops.h"

namespace t618::core
{
AnalyserFeed::AnalyserFeed() : analyserScratch (1, 0)
{
}

int AnalyserFeed::fftOrderForBlockSize (int blockSize) noexcept
{
    constexpr int smallestOrder = 9, largestOrder = 13;
    int order = smallestOrder;
    // Stops at the first power of two that holds the block: 1000 samples pass 512 and stop at
    // 1024, giving order 10.
    while (order < largestOrder && blockSize > (1 << order))
        ++order;
    return order;
}

void AnalyserFeed::prepare (int blockSize)
{
    const int size = juce::jmax (0, blockSize);
    analyserFftOrder.store (fftOrderForBlockSize (size));
    analyserScratch.setSize (1, size, false, false, true);

    juce::AudioBuffer<float> silence (1, size);
    silence.clear();
    // The silence takes the normal write path, so 600 samples queue two zero blocks, if there is
    // room, and leave 88 samples in the unfinished one.
    for (auto* tap : { &analyserIn, &analyserOut })
    {
        tap->prepare();
        tap->write (silence);
    }
}

void AnalyserFeed::push (const juce::AudioBuffer<double>& block, AnalyserTap& tap, bool silent) noexcept
{
    const int n = block.getNumSamples();
    // The tap takes its sample count from the scratch, so the scratch must be exactly n long.
    analyserScratch.setSize (1, n, false, false, true);

    float* mono = analyserScratch.getWritePointer (AnalyserTap::sourceChannel);
    if (silent || block.getNumChannels() == 0)
    {
        juce::FloatVectorOperations::clear (mono, n);
    }
    else if (block.getNumChannels() == 1)
    {
        const double* x = block.getReadPointer (0);
        for (int i = 0; i < n; ++i)
            mono[i] = (float) x[i];
    }
    else
    {
        dsp::VectorLoops::chosen().monoMix (block.getReadPointer (0), block.getReadPointer (1), mono, n);
    }
    tap.write (analyserScratch);
}

void AnalyserFeed::pushStereo (const double* left, const double* right, int n, AnalyserTap& tap, bool silent) noexcept
{
    // Straight into the tap's block, no scratch between.
    const auto& loops = dsp::VectorLoops::chosen();
    // A block may straddle tap blocks: with 200 samples already filled, 100 more go in as 56 and
    // then 44.
    for (int done = 0; done < n;)
    {
        int room = 0;
        float* mono = tap.fillSpan (room);
        const int len = juce::jmin (room, n - done);
        if (silent)
            juce::FloatVectorOperations::clear (mono, len);
        else
            loops.monoMix (left + done, right + done, mono, len);
        tap.advanceFill (len);
        done += len;
    }
}

float* AnalyserFeed::scratchFor (int n) noexcept
{
    analyserScratch.setSize (1, n, false, false, true);
    return analyserScratch.getWritePointer (AnalyserTap::sourceChannel);
}

void AnalyserFeed::takeScratchMix (AnalyserTap& tap, const float* mono, int n, bool silent) noexcept
{
    // The null channels are never read, because the silent flag makes pushStereo write zeros.
    if (silent)
        pushStereo (nullptr, nullptr, n, tap, true);
    else
        tap.write (mono, n);
}
} // namespace t618::core
