#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace t618::core
{
/** A single-producer, single-consumer queue of 256-sample mono blocks for the
    spectrum analyser.

    The audio thread writes samples; every 256 of them become one block in one of
    256 slots. The message thread reads whole blocks. A slot is filled before its
    write is finished and read before its read is finished, so neither side sees a
    half-written block. With no consumer, at most 255 blocks wait and later ones
    are dropped: the producer never waits and never overwrites an unread block.
*/
class AnalyserTap
{
public:
    static constexpr int numSlots = 256;
    static constexpr int blockLength = 256;
    /** The channel of the mono scratch buffer that feeds the tap. */
    static constexpr int sourceChannel = 0;

    AnalyserTap();

    /** Clears the slots and the block being filled (message thread, no audio running).
        The queue's indices are kept. */
    void prepare();

    /** Producer (audio thread): appends the scratch's source channel. Never allocates. */
    void write (const juce::AudioBuffer<float>& scratch) noexcept;
    /** The same for total samples from source. */
    void write (const float* source, int total) noexcept;

    /** Producer: where the next samples go, and how many fit before the block being
        filled is whole (at least one). */
    float* fillSpan (int& room) noexcept
    {
        room = blockLength - fillPos;
        return fillBlock.getWritePointer (0) + fillPos;
    }
    /** Producer: count samples (no more than the room) were written at fillSpan. */
    void advanceFill (int count) noexcept
    {
        fillPos += count;
        if (fillPos == blockLength)
            finishFillBlock();
    }

    /** Consumer (message thread): blocks ready to read. */
    int getNumReady() const noexcept { return blockFifo.getNumReady(); }

    /** Consumer: copies the oldest ready block into destination (blockLength samples);
        false when none is ready. */
    bool read (float* destination) noexcept;

private:
    int fillPos = 0; // producer only
    std::vector<juce::AudioBuffer<float>> blockSlots;
    juce::AbstractFifo blockFifo { numSlots };
    juce::AudioBuffer<float> fillBlock; // producer only

    void finishFillBlock() noexcept;

    JUCE_DECLARE_NON_COPYABLE (AnalyserTap)
};
} // namespace t618::core
