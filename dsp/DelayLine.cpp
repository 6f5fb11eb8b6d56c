#include "dsp/DelayLine.h"

#include "dsp/PageTouch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace t618::dsp
{
DelayLine::DelayLine (int maximumDelaySamples) : capacity (std::max (maximumDelaySamples + 1, 4))
{
}

void DelayLine::prepare (const juce::dsp::ProcessSpec& spec, int maximumDelaySamples)
{
    // One block beyond the longest delay lets a block pass in a few runs (see
    // processChannel); the walk itself needs only the delay plus one.
    sizeRing ((int) spec.numChannels, std::max (0, maximumDelaySamples) + std::max (1, (int) spec.maximumBlockSize));
    sampleRate = spec.sampleRate;
}

void DelayLine::prepare (const juce::dsp::ProcessSpec& spec)
{
    sizeRing ((int) spec.numChannels, std::max (1, (int) spec.sampleRate));
    sampleRate = spec.sampleRate;
}

void DelayLine::sizeRing (int channels, int newCapacity)
{
    capacity = newCapacity;
    if (buffer.getNumChannels() != channels || buffer.getNumSamples() != capacity)
    {
        buffer.setSize (channels, capacity, false, false, true);
        touchChannels (buffer); // before the clearing below: see touchPages
    }

    std::fill (std::begin (writePos), std::end (writePos), 0);
    std::fill (std::begin (readPos), std::end (readPos), 0);
    // A delay beyond the ring would stall the walk of processChannel.
    for (int ch = 0; ch < 2; ++ch)
        storeDelay (ch, delay[ch]);
    buffer.clear();
}

void DelayLine::reset() noexcept
{
    std::fill (std::begin (writePos), std::end (writePos), 0);
    std::fill (std::begin (readPos), std::end (readPos), 0);
    buffer.clear();
}

double DelayLine::clampDelay (double d) const noexcept
{
    if (! (d > 0.0)) // negative (and NaN) delays act as none
        return 0.0;
    return std::min (d, (double) (capacity - 1));
}

void DelayLine::setDelaySamples (int channel, double delaySamples) noexcept
{
    if (channel == -1)
    {
        storeDelay (0, delaySamples);
        storeDelay (1, delaySamples);
    }
    else if (channel == 0 || channel == 1)
    {
        storeDelay (channel, delaySamples);
    }
}

void DelayLine::storeDelay (int channel, double d) noexcept
{
    delay[channel] = clampDelay (d);
    wholeDelay[channel] = (int) delay[channel];
}

void DelayLine::push (int channel, double sample) noexcept
{
    // A mono layout never touches a second channel; no pop reads beyond the second.
    if ((unsigned) channel >= (unsigned) std::min (2, buffer.getNumChannels()))
        return;
    auto& w = writePos[channel];
    buffer.setSample (channel, w, sample);
    w = stepOn (w);
}

double DelayLine::pop (int channel, double delaySamples, bool updateReadPointer) noexcept
{
    if (delaySamples >= 0.0)
        setDelaySamples (channel, delaySamples);

    if (channel < 0 || channel > 1 || channel >= buffer.getNumChannels())
        return 0.0;

    auto& r = readPos[channel];
    const double out = buffer.getSample (channel, delayedIndex (r, wholeDelay[channel]));

    if (updateReadPointer)
        r = stepOn (r);

    return out;
}

void DelayLine::processChannel (int channel, double* x, int n, bool replace) noexcept
{
    if (channel < 0 || channel > 1 || channel >= buffer.getNumChannels())
        return;
    double* ring = buffer.getWritePointer (channel);
    walk (&x, &ring, 1, n, replace, writePos[channel], readPos[channel], wholeDelay[channel]);
}

void DelayLine::processChannels (double* const* x, int numChannels, int n, bool replace) noexcept
{
    // The usual block: two channels with one delay, or one channel, at the start of a
    // ring kept in order (walk's first case, which this repeats without its checks).
    const int kept = capacity - n;
    const int d = wholeDelay[0];
    if (numChannels >= 2 && buffer.getNumChannels() >= 2 && (writePos[0] | writePos[1] | readPos[0] | readPos[1]) == 0
        && d == wholeDelay[1] && n > 0 && kept <= n && kept >= d)
    {
        const auto blockBytes = sizeof (double) * (size_t) n;
        const auto keptBytes = sizeof (double) * (size_t) kept;
        double* const first = buffer.getWritePointer (0);
        double* const second = buffer.getWritePointer (1);
        std::memcpy (first, first + n, keptBytes); // apart: kept <= n
        std::memcpy (first + kept, x[0], blockBytes);
        std::memcpy (second, second + n, keptBytes);
        std::memcpy (second + kept, x[1], blockBytes);
        if (replace)
        {
            std::memcpy (x[0], first + kept - d, blockBytes);
            std::memcpy (x[1], second + kept - d, blockBytes);
        }
        return;
    }
    if (std::min (numChannels, buffer.getNumChannels()) == 1 && (writePos[0] | readPos[0]) == 0 && n > 0 && kept <= n
        && kept >= d)
    {
        const auto blockBytes = sizeof (double) * (size_t) n;
        double* const ring = buffer.getWritePointer (0);
        std::memcpy (ring, ring + n, sizeof (double) * (size_t) kept);
        std::memcpy (ring + kept, x[0], blockBytes);
        if (replace)
            std::memcpy (x[0], ring + kept - d, blockBytes);
        return;
    }
    processChannelsApart (x, numChannels, n, replace);
}

void DelayLine::processChannelsApart (double* const* x, int numChannels, int n, bool replace) noexcept
{
    const int c = std::min ({ numChannels, 2, buffer.getNumChannels() });
    // Two channels that stand at the same places with the same delay walk together.
    if (c == 2 && writePos[0] == writePos[1] && readPos[0] == readPos[1] && wholeDelay[0] == wholeDelay[1])
    {
        double* rings[2] = { buffer.getWritePointer (0), buffer.getWritePointer (1) };
        int w = writePos[0], r = readPos[0];
        walk (x, rings, 2, n, replace, w, r, wholeDelay[0]);
        writePos[0] = writePos[1] = w;
        readPos[0] = readPos[1] = r;
        return;
    }
    for (int ch = 0; ch < c; ++ch)
        processChannel (ch, x[ch], n, replace);
}

void DelayLine::walk (double* const* x, double* const* rings, int channels, int n, bool replace, int& w, int& r,
                      int d) noexcept
{
    // A ring not much longer than the block is kept in order, oldest sample first
    // (write place 0): the block then goes in and comes out in copies of the same
    // sizes every block, where the split at a moving wrap point would change them.
    if (w == r && n > 0 && capacity - n <= n && n <= capacity - d)
    {
        if (w != 0)
        {
            putInOrder (rings, channels, w);
            w = r = 0;
        }
        // The delayed block is the n samples that end d before the newest.
        const int kept = capacity - n;
        const auto blockBytes = sizeof (double) * (size_t) n;
        const auto keptBytes = sizeof (double) * (size_t) kept;
        double* const first = rings[0];
        std::memmove (first, first + n, keptBytes);
        std::memcpy (first + kept, x[0], blockBytes);
        if (channels > 1)
        {
            double* const second = rings[1];
            std::memmove (second, second + n, keptBytes);
            std::memcpy (second + kept, x[1], blockBytes);
        }
        if (replace)
        {
            std::memcpy (x[0], first + kept - d, blockBytes);
            if (channels > 1)
                std::memcpy (x[1], rings[1] + kept - d, blockBytes);
        }
        return;
    }
    walkRing (x, rings, channels, n, replace, w, r, d);
}

void DelayLine::walkRing (double* const* x, double* const* rings, int channels, int n, bool replace, int& w, int& r,
                          int d) noexcept
{
    // With the indices in step and the block no longer than the ring holds beyond the
    // delay, no read finds a place the block writes later: the block goes in whole and
    // comes out whole, each in at most two runs (the ring's end, then its start).
    if (w == r && n <= capacity - d)
    {
        const int index = delayedIndex (r, d);
        const int writeHead = std::min (n, capacity - w);
        const int readHead = std::min (n, capacity - index);
        for (int ch = 0; ch < channels; ++ch)
        {
            std::copy (x[ch], x[ch] + writeHead, rings[ch] + w);
            std::copy (x[ch] + writeHead, x[ch] + n, rings[ch]);
            if (replace)
            {
                std::copy (rings[ch] + index, rings[ch] + index + readHead, x[ch]);
                std::copy (rings[ch], rings[ch] + (n - readHead), x[ch] + readHead);
            }
        }
        w += n;
        if (w >= capacity)
            w -= capacity;
        r = w;
        return;
    }

    // Otherwise the same push-then-pop walk as push() and pop(), a run at a time over which
    // neither index wraps: the run is written into the ring, then (when replacing)
    // its delayed samples are read back, which may include ones just written. A run
    // stays shorter than capacity - d, so no read finds a place the walk would only
    // overwrite later in the run.
    for (int i = 0; i < n;)
    {
        const int index = delayedIndex (r, d);
        const int run = std::min ({ n - i, capacity - w, capacity - index, capacity - r, capacity - d });
        for (int ch = 0; ch < channels; ++ch)
        {
            std::copy (x[ch] + i, x[ch] + i + run, rings[ch] + w);
            if (replace)
                std::copy (rings[ch] + index, rings[ch] + index + run, x[ch] + i);
        }

        w += run;
        r += run;
        if (w == capacity)
            w = 0;
        if (r == capacity)
            r = 0;
        i += run;
    }
}

void DelayLine::putInOrder (double* const* rings, int channels, int w) noexcept
{
    for (int ch = 0; ch < channels; ++ch)
        std::rotate (rings[ch], rings[ch] + w, rings[ch] + capacity);
}

void DelayLine::delayBlock (juce::AudioBuffer<double>& block) noexcept
{
    processChannels (block.getArrayOfWritePointers(), block.getNumChannels(), block.getNumSamples(), true);
}
} // namespace t618::dsp
