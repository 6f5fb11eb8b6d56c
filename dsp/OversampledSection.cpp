#include "dsp/OversampledSection.h"

#include "dsp/PageTouch.h"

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
    // Made present before they are cleared (see touchPages).
    history.setSize (c, historyLength, false, false, false);
    touchChannels (history);
    history.clear();
    primingBuffer.setSize (c, historyLength, false, false, false);
    touchChannels (primingBuffer);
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
    // The usual block: one or two channels that fit before the ring's end, one run
    // each, and in delay mode a delayed block read back from d places behind it (in
    // two runs where that starts before the ring's start). The two counts are written
    // out: a loop over the channels costs more than the copies' calls.
    const int d = delayMode ? historyDelay() : 0;
    if (delayMode ? takesUsualDelayed (c, n, d) : c == history.getNumChannels() && n <= historyLength - writeIndex)
    {
        double* const* rings = history.getArrayOfWritePointers();
        const auto bytes = sizeof (double) * (size_t) n;
        const int from = writeIndex - d;
        if (c == 2)
        {
            std::memcpy (rings[0] + writeIndex, x[0], bytes);
            std::memcpy (rings[1] + writeIndex, x[1], bytes);
            if (delayMode)
            {
                readBack (x[0], rings[0], from, n);
                readBack (x[1], rings[1], from, n);
            }
            writeIndex = (writeIndex + n) & (historyLength - 1);
            return;
        }
        if (c == 1)
        {
            std::memcpy (rings[0] + writeIndex, x[0], bytes);
            if (delayMode)
                readBack (x[0], rings[0], from, n);
            writeIndex = (writeIndex + n) & (historyLength - 1);
            return;
        }
    }
    if (delayMode)
        delayThroughHistory (block);
    else
        writeHistory (block);
}

bool OversampledSection::keepAndLocateDelayed (juce::AudioBuffer<double>& block, const double* (&delayed)[2]) noexcept
{
    const int n = block.getNumSamples();
    const int c = block.getNumChannels();
    const int d = historyDelay();
    if (! takesUsualDelayed (c, n, d))
        return false;
    double* const* x = block.getArrayOfWritePointers();
    double* const* rings = history.getArrayOfWritePointers();
    const auto bytes = sizeof (double) * (size_t) n;
    const int from = writeIndex - d;
    // The second channel written out, as in feedHistory. Delayed samples that start
    // before the ring's start lie in two runs: those are read back into the block.
    std::memcpy (rings[0] + writeIndex, x[0], bytes);
    if (c == 2)
        std::memcpy (rings[1] + writeIndex, x[1], bytes);
    if (from >= 0) [[likely]]
    {
        delayed[0] = rings[0] + from;
        delayed[1] = rings[c - 1] + from;
    }
    else
    {
        readBack (x[0], rings[0], from, n);
        if (c == 2)
            readBack (x[1], rings[1], from, n);
        delayed[0] = x[0];
        delayed[1] = x[c - 1];
    }
    writeIndex = (writeIndex + n) & (historyLength - 1);
    return true;
}

bool OversampledSection::locateNextInput (int numChannels, int n, double* (&runs)[2]) noexcept
{
    if (! takesUsualDelayed (numChannels, n, historyDelay()))
        return false;
    double* const* rings = history.getArrayOfWritePointers();
    runs[0] = rings[0] + writeIndex;
    runs[1] = rings[numChannels - 1] + writeIndex;
    return true;
}

void OversampledSection::takeWrittenInput (juce::AudioBuffer<double>& block) noexcept
{
    const int n = block.getNumSamples();
    const int from = writeIndex - historyDelay();
    double* const* x = block.getArrayOfWritePointers();
    const double* const* rings = history.getArrayOfReadPointers();
    readBack (x[0], rings[0], from, n);
    if (block.getNumChannels() == 2)
        readBack (x[1], rings[1], from, n);
    writeIndex = (writeIndex + n) & (historyLength - 1);
}

void OversampledSection::readBack (double* dst, const double* ring, int from, int n) noexcept
{
    if (from >= 0) [[likely]]
    {
        std::memcpy (dst, ring + from, sizeof (double) * (size_t) n);
        return;
    }
    // Starts before the ring's start: its end first, then from the start on.
    const int head = std::min (n, -from);
    std::memcpy (dst, ring + historyLength + from, sizeof (double) * (size_t) head);
    if (head < n)
        std::memcpy (dst + head, ring, sizeof (double) * (size_t) (n - head));
}

int OversampledSection::historyDelay() const noexcept
{
    // The line's delay never reaches the ring's length (a few samples of latency);
    // kept below it all the same, so a piece always finds its delayed samples.
    return juce::jlimit (0, historyLength - 1, (int) delayLine.getDelaySamples (0));
}

void OversampledSection::delayThroughHistory (juce::AudioBuffer<double>& block) noexcept
{
    constexpr int wrap = historyLength - 1;
    const int d = historyDelay();
    const int n = block.getNumSamples();
    const int c = juce::jmin (history.getNumChannels(), block.getNumChannels());
    double* const* x = block.getArrayOfWritePointers();
    double* const* rings = history.getArrayOfWritePointers();

    if (d > 0 && n > d)
    {
        // A block longer than the delay comes out as the history's last d samples,
        // then its own first n - d moved on by d in place: a few copies whatever its
        // length, where pieces through the ring would take several each.
        const int first = juce::jmax (0, n - historyLength); // only the last 256 can stay
        const int count = n - first;
        const int w = (writeIndex + first) & wrap;
        const int head = juce::jmin (count, historyLength - w);
        const int from = (writeIndex - d) & wrap;
        const int fromHead = juce::jmin (d, historyLength - from);
        double saved[historyLength];
        for (int ch = 0; ch < c; ++ch)
        {
            double* const ring = rings[ch];
            double* const samples = x[ch];
            std::memcpy (saved, ring + from, sizeof (double) * (size_t) fromHead);
            std::memcpy (saved + fromHead, ring, sizeof (double) * (size_t) (d - fromHead));
            std::memcpy (ring + w, samples + first, sizeof (double) * (size_t) head);
            std::memcpy (ring, samples + first + head, sizeof (double) * (size_t) (count - head));
            std::memmove (samples + d, samples, sizeof (double) * (size_t) (n - d));
            std::memcpy (samples, saved, sizeof (double) * (size_t) d);
        }
        writeIndex = (writeIndex + n) & wrap;
        return;
    }

    // Otherwise the history is the delay line: a piece goes in, then its delayed
    // samples are read back from d places behind. A piece stays short enough that
    // none of them has been written over.
    for (int start = 0; start < n;)
    {
        const int len = juce::jmin (n - start, historyLength - d);
        const int w = writeIndex;
        const int writeHead = juce::jmin (len, historyLength - w);
        const int r = (w - d) & wrap;
        const int readHead = juce::jmin (len, historyLength - r);
        for (int ch = 0; ch < c; ++ch)
        {
            double* const piece = x[ch] + start;
            std::memcpy (rings[ch] + w, piece, sizeof (double) * (size_t) writeHead);
            std::memcpy (rings[ch], piece + writeHead, sizeof (double) * (size_t) (len - writeHead));
            if (d > 0)
            {
                std::memcpy (piece, rings[ch] + r, sizeof (double) * (size_t) readHead);
                std::memcpy (piece + readHead, rings[ch], sizeof (double) * (size_t) (len - readHead));
            }
        }
        writeIndex = (w + len) & wrap;
        start += len;
    }
}

void OversampledSection::pushBypassed (const juce::AudioBuffer<double>& block) noexcept
{
    writeHistory (block);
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
