#pragma once

#include "core/AnalyserTap.h"

#include <atomic>

namespace t618::core
{
/** Feeds the spectrum analyser: the mono mix of every block, before and after the
    chain, into two taps, and the FFT order the analyser uses when its own
    resolution is automatic. */
class AnalyserFeed
{
public:
    AnalyserFeed();

    /** The FFT order for a prepared block size: 9 up to 512 samples, one more for
        each doubling, 13 above 4096. */
    static int fftOrderForBlockSize (int blockSize) noexcept;

    /** Message thread, no audio running: sizes the scratch, picks the FFT order,
        clears both taps and hands each floor (blockSize / 256) silent blocks. */
    void prepare (int blockSize);

    /** Audio thread: the block's mono mix into the tap; zeros when silent (bypass).
        Never allocates for blocks up to the prepared size. */
    void push (const juce::AudioBuffer<double>& block, AnalyserTap& tap, bool silent) noexcept;

    /** The same for a stereo block of n samples given by its two channels. */
    void pushStereo (const double* left, const double* right, int n, AnalyserTap& tap, bool silent) noexcept;

    /** Audio thread: where a stereo stretch of n samples (n up to the prepared size)
        writes its mono mix before takeMix: straight into the tap's block when it
        holds all n and the tap is not silent, else a scratch. */
    float* mixTarget (AnalyserTap& tap, int n, bool silent) noexcept
    {
        int room = 0;
        float* span = tap.fillSpan (room);
        return ! silent && room >= n ? span : scratchFor (n);
    }

    /** Audio thread: the mix written at mixTarget goes into the tap (zeros when silent). */
    void takeMix (AnalyserTap& tap, const float* mono, int n, bool silent) noexcept
    {
        int room = 0;
        if (mono == tap.fillSpan (room))
            tap.advanceFill (n);
        else
            takeScratchMix (tap, mono, n, silent);
    }

    AnalyserTap analyserIn, analyserOut;
    std::atomic<int> analyserFftOrder { 11 };

private:
    juce::AudioBuffer<float> analyserScratch; // producer only

    // A stretch that does not fit the tap's block, or a silent one. Kept out of
    // line: inlined, they cost processStereoSlice 3-5 instructions a block
    // (callgrind, t618_blockcost at 32-sample blocks).
    [[gnu::cold, gnu::noinline]] float* scratchFor (int n) noexcept;
    [[gnu::cold, gnu::noinline]] void takeScratchMix (AnalyserTap& tap, const float* mono, int n, bool silent) noexcept;

    JUCE_DECLARE_NON_COPYABLE (AnalyserFeed)
};
} // namespace t618::core
