#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

namespace t618::dsp
{
/** Whole-sample delay of up to two channels, each with its own delay, for latency
    compensation: the dry paths are lined up with sections that run oversampled.

    No interpolation and no smoothing: a new delay takes effect at the next pop.
    The chain sizes each ring for the longest delay its owner can ask plus one
    block (a few hundred samples), so a session of many instances at a high rate
    does not hold and clear seconds of silence in every line.
*/
class DelayLine
{
public:
    explicit DelayLine (int maximumDelaySamples);

    /** Sizes the ring for delays up to maximumDelaySamples walked in blocks of up
        to the largest block the host will send, and clears it. The stored delays are kept, brought
        within the new ring. Allocates only when the ring grows. */
    void prepare (const juce::dsp::ProcessSpec& spec, int maximumDelaySamples);

    /** The same with a ring of one second at the new rate, for a line whose
        longest delay is not known. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the ring and its positions, as prepare does, without resizing; the
        delays are kept. */
    void reset() noexcept;

    /** channel 0 or 1, or -1 for both; any other channel changes nothing.
        The delay is clamped to [0, capacity - 1]; only its whole part is used. */
    void setDelaySamples (int channel, double delaySamples) noexcept;

    void push (int channel, double sample) noexcept;

    /** Reads the sample pushed d samples before the last push (d = whole part of the
        channel's delay). A delay of 0 or more given here is stored first. */
    double pop (int channel, double delaySamples = -1.0, bool updateReadPointer = true) noexcept;

    /** n samples of one channel pushed and popped in turn: delayed in place when
        replace is true, otherwise only advanced in step with the signal. */
    void processChannel (int channel, double* x, int n, bool replace) noexcept;

    /** processChannel on channels 0 and 1 (those of numChannels the line has), in one
        walk while the two stand in step. */
    void processChannels (double* const* x, int numChannels, int n, bool replace) noexcept;

    /** Delays channels 0 and 1 of the buffer in place by their stored delays. */
    void delayBlock (juce::AudioBuffer<double>& block) noexcept;
    void process (juce::AudioBuffer<double>& block) noexcept { delayBlock (block); }

    double getDelaySamples (int channel) const noexcept { return delay[channel == 1 ? 1 : 0]; }
    int getCapacity() const noexcept { return capacity; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getNumChannels() const noexcept { return buffer.getNumChannels(); }

private:
    double sampleRate = 44100.0;
    juce::AudioBuffer<double> buffer;
    // Channels 0 and 1 only: the others are never read.
    int writePos[2] { 0, 0 }, readPos[2] { 0, 0 };
    double delay[2] { 0.0, 0.0 };
    int wholeDelay[2] { 0, 0 }; // the delays' whole parts, as the walks use them
    int capacity = 4;

    void sizeRing (int channels, int newCapacity);
    void storeDelay (int channel, double d) noexcept;
    /** processChannels for every block but the usual one (see there). */
    void processChannelsApart (double* const* x, int numChannels, int n, bool replace) noexcept;
    void walk (double* const* x, double* const* rings, int channels, int n, bool replace, int& w, int& r,
               int d) noexcept;
    void walkRing (double* const* x, double* const* rings, int channels, int n, bool replace, int& w, int& r,
                   int d) noexcept;
    double clampDelay (double d) const noexcept;
    /** Turns the rings so that the oldest sample (at write place w) comes first. */
    void putInOrder (double* const* rings, int channels, int w) noexcept;
    // The ring is written forwards; the sample pushed d pushes before the one at
    // `index` lies d places behind it.
    int stepOn (int index) const noexcept { return index + 1 < capacity ? index + 1 : 0; }
    int delayedIndex (int index, int d) const noexcept { return index >= d ? index - d : index - d + capacity; }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayLine)
};
} // namespace t618::dsp
