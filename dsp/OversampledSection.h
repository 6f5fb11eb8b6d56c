#pragma once

#include <juce_dsp/juce_dsp.h>

#include "dsp/DelayLine.h"
#include "dsp/HalfBandOversampler.h"

#include <array>
#include <memory>

namespace t618::dsp
{
/** One stretch of the chain that can run oversampled (voicing, band drive, output).

    It always has the latency of its oversampler: oversampled, the oversampler
    supplies it; otherwise a delay of the same length does (its length held by the
    section's delay line, its samples read back from the history), so the reported
    latency never changes with the switch. The last 256 samples that entered are
    kept, so a newly selected oversampler starts warm instead of from silence.
*/
class OversampledSection
{
public:
    static constexpr int historyLength = 256;
    static constexpr int numOrders = 4; // 1x, 2x, 4x, 8x (8x is built but never selected)

    OversampledSection();

    /** Builds the oversamplers for a channel count (message thread). */
    void createOversamplers (int numChannels);

    /** Every order, for prepare's selectableOrder. */
    static constexpr int allOrders = -1;

    /** Sizes the history and the oversamplers; the delay line holds the latency of
        the oversampler of delayOrder, the one it stands in for (0: no delay). Of the
        oversamplers, order 0 and selectableOrder (the one the switch selects at this
        rate) are sized and the rest left as they are, a few hundred kilobytes a chain
        that a rate never runs; allOrders sizes them all. */
    void prepare (const juce::dsp::ProcessSpec& spec, int delayOrder, int selectableOrder = allOrders);

    HalfBandOversampler& getOversampler (int order) noexcept { return *oversamplers[(size_t) order]; }
    DelayLine& getDelayLine() noexcept { return delayLine; }

    /** Integer latency of the oversampler of an order. */
    int getLatency (int order) const noexcept;

    /** Keeps the block in the history; in delay mode the section's latency is added
        as well, read back from the history (the delay line holds the delay only). */
    void feedHistory (juce::AudioBuffer<double>& block, bool delayMode) noexcept;

    /** feedHistory (block, true) in two halves, for a stage that runs between this
        section and the next: it reads this section's delayed block where the history
        holds it, and writes its output where the next section keeps its input.

        keepAndLocateDelayed writes a block of one or two channels that feedHistory would
        take the usual way into the history and points delayed at its delayed samples:
        in the history, or in the block where they wrap around the ring's start.
        Otherwise it answers false and does nothing. */
    bool keepAndLocateDelayed (juce::AudioBuffer<double>& block, const double* (&delayed)[2]) noexcept;
    /** Points runs at where the next block of numChannels (one or two) and n samples
        goes, where feedHistory would take it the usual way; otherwise answers false. */
    bool locateNextInput (int numChannels, int n, double* (&runs)[2]) noexcept;
    /** Once the block's samples are where locateNextInput pointed, reads its delayed
        samples into it: the history and the block as feedHistory (block, true) leaves
        them. */
    void takeWrittenInput (juce::AudioBuffer<double>& block) noexcept;

    /** Runs the history (oldest first) through an oversampler and discards the result. */
    void prime (HalfBandOversampler& oversampler, int blockSize) noexcept;

    /** While bypassed: the history keeps receiving the signal. */
    void pushBypassed (const juce::AudioBuffer<double>& block) noexcept;

    void resetOversamplers (int order) noexcept;
    void resetAllOversamplers() noexcept;

    bool primingPending = false;

    int getHistoryWriteIndex() const noexcept { return writeIndex; }
    const juce::AudioBuffer<double>& getHistory() const noexcept { return history; }

private:
    std::array<std::unique_ptr<HalfBandOversampler>, numOrders> oversamplers;
    juce::AudioBuffer<double> history, primingBuffer;
    int writeIndex = 0;
    int channels = 2;
    DelayLine delayLine { 500 };

    void writeHistory (const juce::AudioBuffer<double>& block) noexcept;
    /** Whether a block of c channels and n samples is feedHistory's usual one in delay
        mode: it fits before the ring's end, and its delayed samples (d behind) are read
        before any is written over. */
    bool takesUsualDelayed (int c, int n, int d) const noexcept
    {
        return c == history.getNumChannels() && (c == 1 || c == 2) && n <= historyLength - writeIndex && d > 0
               && n <= historyLength - d;
    }
    /** feedHistory in delay mode for every block but the usual one. */
    void delayThroughHistory (juce::AudioBuffer<double>& block) noexcept;
    /** n samples of the ring from index `from` on (below 0: that many before the
        ring's end), into dst. */
    static void readBack (double* dst, const double* ring, int from, int n) noexcept;
    /** The line's delay in whole samples, as the history can give it. */
    int historyDelay() const noexcept;

    JUCE_DECLARE_NON_COPYABLE (OversampledSection)
};

/** Half-band polyphase IIR, maximum quality, integer latency: the only kind the chain uses. */
std::unique_ptr<HalfBandOversampler> makeChainOversampler (int numChannels, int order);

/** The chain's total latency at a rate: three sections of the order the rate selects. */
int computeChainLatency (double sampleRate);
} // namespace t618::dsp
