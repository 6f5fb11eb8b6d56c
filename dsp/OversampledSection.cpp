#include "dsp/OversampledSection.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace t618::dsp
{
std::unique_ptr<HalfBandOversampler> makeChainOversampler (int numChannels, int order)
{
    return std::make_unique<HalfBandOversampler> (juce::jmax (1, numChannels), order);
}

int computeChainLatency (double sampleRate)
{
    if (! (sampleRate <= 96000.0))
        return 0;
    auto os = makeChainOversampler (1, sampleRate < 88200.0 ? 2 : 1);
    os->initProcessing (1);
    return 3 * (int) std::lround (os->getLatencyInSamples());
}

OversampledSection::OversampledSection()
{
    createOversamplers (2);
}

void OversampledSection::createOversamplers (int numChannels)
{
    channels = juce::jmax (1, numChannels);
    for (int order = 0; order < numOrders; ++order)
        oversamplers[(size_t) order] = makeChainOversampler (channels, order);
    resetAllOversamplers();
}

void OversampledSection::prepare (const juce::dsp::ProcessSpec& spec, int delayOrder, int selectableOrder)
{
    delayLine.prepare (spec, getLatency (delayOrder));

    const int c = juce::jmax (1, (int) spec.numChannels);
    history.setSize (c, historyLength, false, true, false);
    history.clear();
    primingBuffer.setSize (c, historyLength, false, true, false);
    primingBuffer.clear();
    writeIndex = 0;
    primingPending = false;

    if (c != channels)
        createOversamplers (c);
    for (int order = 0; order < numOrders; ++order)
        if (order == 0 || order == selectableOrder || selectableOrder == allOrders)
            oversamplers[(size_t) order]->initProcessing ((size_t) juce::jmax (1, (int) spec.maximumBlockSize));
    resetAllOversamplers();
}

int OversampledSection::getLatency (int order) const noexcept
{
    return (int) std::lround (oversamplers[(size_t) order]->getLatencyInSamples());
}

void OversampledSection::resetOversamplers (int order) noexcept
{
    oversamplers[(size_t) order]->reset();
}

void OversampledSection::resetAllOversamplers() noexcept
{
    for (auto& os : oversamplers)
        os->reset();
}

void OversampledSection::writeHistory (const juce::AudioBuffer<double>& block) noexcept
{
    static_assert ((historyLength & (historyLength - 1)) == 0, "the ring's indices wrap by a mask");
    constexpr int wrap = historyLength - 1;
    const int n = block.getNumSamples();
    const int c = juce::jmin (history.getNumChannels(), block.getNumChannels());
    // Only the last 256 samples can survive; they go in as at most two runs, one
    // up to the ring's end and one from its start.
    const int first = juce::jmax (0, n - historyLength);
    const int w = (writeIndex + first) & wrap;
    const int count = n - first;
    const int head = juce::jmin (count, historyLength - w);
    const double* const* sources = block.getArrayOfReadPointers();
    double* const* rings = history.getArrayOfWritePointers();
    for (int ch = 0; ch < c; ++ch)
    {
        const double* src = sources[ch] + first;
        std::memcpy (rings[ch] + w, src, sizeof (double) * (size_t) head);
        if (head < count)
            std::memcpy (rings[ch], src + head, sizeof (double) * (size_t) (count - head));
    }
    writeIndex = (writeIndex + n) & wrap;
}

void OversampledSection::feedHistory (juce::AudioBuffer<double>& block, bool delayMode) noexcept
{
    const int n = block.getNumSamples();
    const int c = block.getNumChannels();
    double* const* x = block.getArrayOfWritePointers();
    // The usual block: stereo or mono, fitting before the ring's end, one run a channel.
    if (c == 2 && history.getNumChannels() == 2 && n <= historyLength - writeIndex)
    {
        double* const* rings = history.getArrayOfWritePointers();
        const auto bytes = sizeof (double) * (size_t) n;
        std::memcpy (rings[0] + writeIndex, x[0], bytes);
        std::memcpy (rings[1] + writeIndex, x[1], bytes);
        writeIndex = (writeIndex + n) & (historyLength - 1);
    }
    else if (c == 1 && history.getNumChannels() == 1 && n <= historyLength - writeIndex)
    {
        std::memcpy (history.getWritePointer (0) + writeIndex, x[0], sizeof (double) * (size_t) n);
        writeIndex = (writeIndex + n) & (historyLength - 1);
    }
    else
        writeHistory (block);
    delayLine.processChannels (x, c, n, delayMode);
}

void OversampledSection::pushBypassed (const juce::AudioBuffer<double>& block) noexcept
{
    writeHistory (block);
    // Only advanced, never written back.
    delayLine.processChannels (const_cast<double* const*> (block.getArrayOfReadPointers()), block.getNumChannels(),
                               block.getNumSamples(), false);
}

void OversampledSection::prime (HalfBandOversampler& oversampler, int blockSize) noexcept
{
    const int c = juce::jmin (history.getNumChannels(), primingBuffer.getNumChannels());
    for (int ch = 0; ch < c; ++ch)
    {
        const double* ring = history.getReadPointer (ch);
        double* dst = primingBuffer.getWritePointer (ch);
        for (int j = 0; j < historyLength; ++j)
            dst[j] = ring[(writeIndex + j) % historyLength];
    }

    const int piece = juce::jmax (1, blockSize);
    const int procChannels = juce::jmin (channels, primingBuffer.getNumChannels());
    for (int pos = 0; pos < historyLength; pos += piece)
    {
        const int len = juce::jmin (piece, historyLength - pos);
        juce::dsp::AudioBlock<double> block (primingBuffer.getArrayOfWritePointers(), (size_t) procChannels,
                                             (size_t) pos, (size_t) len);
        oversampler.processSamplesUp (block);
        oversampler.processSamplesDown (block);
    }
}
} // namespace t618::dsp
