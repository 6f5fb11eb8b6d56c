#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <complex>
#include <functional>
#include <vector>

namespace t618::dsp
{
/** Measures the frequency response of a chain for the EQ display: a small impulse
    through processCallback, then an 8192-point FFT of the result scaled back to a
    unit impulse (no window), handed out as the magnitudes of bins 0 to 4095. Bin k
    stands for k x sampleRate / 8192 Hz.

    The impulse is quiet so the chain's drive stages answer as they do to music at
    normal levels: a full-scale sample would drive them into saturation and draw
    the curve lower than what is heard.

    Threads: prepare, measure, getMagnitudes and the assignment of processCallback
    run under the owner's display mutex. isReady may be asked from any thread
    without it, so everything it reads is atomic.
*/
class IRProcessor
{
public:
    static constexpr int fftOrder = 13;
    static constexpr int probeLength = 1 << fftOrder;
    /** The impulse's height: -60 dBFS, where the drive stages are linear. */
    static constexpr double probeLevel = 1.0e-3;

    IRProcessor();

    /** Runs the measured chain over the buffer in place. */
    std::function<void (juce::AudioBuffer<double>&)> processCallback;

    /** Sizes the probe (one buffer of 8192 samples per prepared channel) and the
        transform vectors; the last spectrum is kept until the next measurement. */
    void prepare (juce::dsp::ProcessSpec newSpec);

    /** One measurement. Does nothing until prepared with a channel and given a
        callback. */
    void measure();

    /** The magnitudes of the last measurement (4096 values once prepared, none before). */
    std::vector<double> getMagnitudes() const;
    /** Counts the measurements and preparations so far: while it stands still the
        magnitudes do too, and a reader need not copy them again. Any thread. */
    juce::uint32 getMeasurementCount() const noexcept { return measurementCount.load(); }

    /** True once prepared with a channel count, a sample rate and a block size. */
    bool isReady() const noexcept;

    double getSampleRate() const noexcept { return sampleRate.load(); }

private:
    juce::AudioBuffer<double> probeBuffer;
    std::vector<std::complex<float>> fftInput, spectrum;
    juce::dsp::FFT fft { fftOrder };

    // The prepared set-up and the probe's size, read by isReady from other threads.
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<juce::uint32> maximumBlockSize { 256 }, numChannels { 1 };
    std::atomic<int> probeSamples { 0 }, probeChannels { 0 };
    std::atomic<juce::uint32> measurementCount { 0 };

    JUCE_DECLARE_NON_COPYABLE (IRProcessor)
};
} // namespace t618::dsp
