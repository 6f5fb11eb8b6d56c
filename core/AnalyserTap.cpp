/*
 * Collects samples into a private block and passes each whole one through a lock-free index queue
 * to the reader. Both write overloads end in the same loop, which alternates fillSpan and
 * advanceFill; the latter calls finishFillBlock once the block is full.
 */
#include "core/AnalyserTap.h"

namespace t618::core
{
AnalyserTap::AnalyserTap() : blockSlots ((size_t) numSlots), fillBlock (1, blockLength)
{
    prepare();
}

void AnalyserTap::prepare()
{
    fillBlock.setSize (1, blockLength);
    fillBlock.clear();
    for (auto& slot : blockSlots)
    {
        slot.setSize (1, blockLength);
        slot.clear();
    }
    // Only the partial block is dropped; blocks still queued stay counted and now read as zeros.
    fillPos = 0;
}

void AnalyserTap::write (const juce::AudioBuffer<float>& scratch) noexcept
{
    write (scratch.getReadPointer (sourceChannel), scratch.getNumSamples());
}

void AnalyserTap::write (const float* source, int total) noexcept
{
    for (int done = 0; done < total;)
    {
        int room = 0;
        float* fill = fillSpan (room);
        const int n = juce::jmin (total - done, room);
        std::copy (source + done, source + done + n, fill);
        advanceFill (n);
        done += n;
    }
}

void AnalyserTap::finishFillBlock() noexcept
{
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    blockFifo.prepareToWrite (1, start1, size1, start2, size2);
    if (size1 > 0)
    {
        blockSlots[(size_t) start1].copyFrom (0, 0, fillBlock, 0, 0, blockLength);
        // Publishing comes after the copy, otherwise the reader could take a slot still being
        // written.
        blockFifo.finishedWrite (1);
    }
    // A full queue drops the block.
    fillPos = 0;
}

bool AnalyserTap::read (float* destination) noexcept
{
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    blockFifo.prepareToRead (1, start1, size1, start2, size2);
    // An empty queue leaves the destination untouched.
    if (size1 <= 0)
        return false;
    juce::FloatVectorOperations::copy (destination, blockSlots[(size_t) start1].getReadPointer (0), blockLength);
    // Frees the slot for the producer, so it must follow the copy.
    blockFifo.finishedRead (1);
    return true;
}
} // namespace t618::core
