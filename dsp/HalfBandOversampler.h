#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

namespace t618::dsp
{
struct HalfBandKernels;

/** The chain's oversampler: the framework's half-band polyphase IIR oversampling
    (maximum quality, integer latency), sample for sample the same output, but with
    the two channels of a pair run side by side in one vector register and each
    stage's filter memories held in registers over the whole block (see
    HalfBandKernels.h; the instruction set is chosen when the oversampler is made).

    Orders 0 to 3 (1x to 8x). Everything is sized by initProcessing(); processing
    allocates nothing.
*/
class HalfBandOversampler
{
public:
    /** Channels beyond this many are not processed. */
    static constexpr int kMaxChannels = 32;

    HalfBandOversampler (int numChannels, int order);
    ~HalfBandOversampler();

    /** Sizes the stages for blocks of up to maximumBlockSize base-rate samples and resets. */
    void initProcessing (size_t maximumBlockSize);
    /** Filter memories, stage buffers and the latency-rounding delay back to silence. */
    void reset() noexcept;

    /** Upsamples the block; the result lives in the last stage's buffer until the next call. */
    juce::dsp::AudioBlock<double> processSamplesUp (const juce::dsp::AudioBlock<const double>& block) noexcept;
    /** Downsamples what processSamplesUp returned (as changed since) into the block. */
    void processSamplesDown (juce::dsp::AudioBlock<double>& block) noexcept;

    /** The whole-sample latency at the base rate, rounding delay included. */
    double getLatencyInSamples() const noexcept { return latency + roundingDelay; }
    size_t getOversamplingFactor() const noexcept { return (size_t) 1 << order; }
    int getNumChannels() const noexcept { return numChannels; }

    struct Stage;

private:
    void delayForWholeLatency (juce::dsp::AudioBlock<double>& block) noexcept;

    const int numChannels;
    const int order;
    const HalfBandKernels& kernels; // the instruction set's, chosen when made
    std::vector<std::unique_ptr<Stage>> stages;
    juce::AudioBuffer<double> copyStage; // order 0 only: the block passes through a copy

    // The latency-rounding delay: a first-order Thiran allpass with one sample of memory.
    double latency = 0.0, roundingDelay = 0.0, thiranAlpha = 0.0;
    bool thiranPasses = false;
    std::vector<double> thiranInput, thiranOutput;
    bool ready = false;

    JUCE_DECLARE_NON_COPYABLE (HalfBandOversampler)
};
} // namespace t618::dsp
