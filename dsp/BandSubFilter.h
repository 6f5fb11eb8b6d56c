#pragma once

#include <juce_dsp/juce_dsp.h>

#include "dsp/BandDesignKernels.h"
#include "dsp/BiquadPair.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace t618::dsp
{
/** One second-order peaking section designed with a prescribed gain at Nyquist,
    so the bell keeps its analogue shape near the top of the band instead of
    being squeezed by the bilinear transform. Filters any number of channels in
    transposed direct form II.
*/
class BandSubFilter
{
public:
    BandSubFilter();

    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Clears every channel's memories; the design stays. */
    void reset() noexcept { resetState(); }

    /** Clamped to [sampleRate / 24576, sampleRate / 2.125] (20..20000 Hz before prepare). */
    void setFrequency (double hz) noexcept;
    /** Q below 0.1 acts as 0.1, above 40 as 40; stored as bandwidth 1/Q. */
    void setQ (double q) noexcept;
    /** Linear gain, clamped to [0.01, 5]. */
    void setGain (double linearGain) noexcept;

    double processSample (int channel, double x) noexcept
    {
        const double b0v = b0.load (std::memory_order_relaxed), b1v = b1.load (std::memory_order_relaxed),
                     b2v = b2.load (std::memory_order_relaxed), a1v = a1.load (std::memory_order_relaxed),
                     a2v = a2.load (std::memory_order_relaxed);
        auto& z1 = s1[(size_t) channel];
        auto& z2 = s2[(size_t) channel];
        const double y = b0v * x + z1;
        z1 = b1v * x - a1v * y + z2;
        z2 = b2v * x - a2v * y;
        return y;
    }

    /** n samples of one channel in place, with the coefficients read once. */
    void processBlock (int channel, double* x, int n) noexcept
    {
        auto run = loadRun (channel);
        biquadRun (run, x, n);
        keepRun (channel, run);
    }

    /** Every channel of the buffer (up to the prepared count) in place. */
    void process (juce::AudioBuffer<double>& buffer) noexcept
    {
        const int channels = std::min (buffer.getNumChannels(), (int) s1.size());
        for (int ch = 0; ch < channels; ++ch)
            processBlock (ch, buffer.getWritePointer (ch), buffer.getNumSamples());
    }

    /** setFrequency, setQ and setGain at once, with a single design if anything
        moved; true when it did. */
    bool setParameters (double hz, double q, double linearGain) noexcept;
    /** The same values stored without a design (a pair design follows); true when any moved. */
    bool applyParameters (double hz, double q, double linearGain) noexcept;
    /** The gain alone, stored without a design; true when it moved. */
    bool applyGain (double linearGain) noexcept
    {
        const double gn = juce::jlimit (0.01, 5.0, linearGain);
        if (gn == gain)
            return false;
        gain = gn;
        return true;
    }

    /** A pair design's inputs (dsp/BandDesignKernels.h). */
    using PairTerms = dsp::PairTerms;
    using PairJob = dsp::PairJob;
    /** The terms of the two sections' present centres and bandwidths. */
    static void makePairTerms (BandSubFilter& left, BandSubFilter& right, PairTerms& terms) noexcept;
    /** A job for the two sections' present settings, its terms kept in `terms`. */
    static void makePairJob (BandSubFilter& left, BandSubFilter& right, PairTerms& terms, PairJob& job) noexcept
    {
        makePairTerms (left, right, terms);
        job.G[0] = left.gain;
        job.G[1] = right.gain;
        job.terms = &terms;
    }
    /** Computes the jobs, both sides of each in one vector pass (two jobs in one where
        the processor runs AVX2); independent jobs in a row overlap their chains of
        divisions and roots. */
    static void designPairs (const PairJob* jobs, int count) noexcept;
    /** Takes one side of a design computed by designPairs as this section's coefficients. */
    void takeDesign (const BiquadLanes& lanes, int side) noexcept { storeCoefficients (lanes.getSide (side)); }

    void snapToZero() noexcept;
    void resetState() noexcept;

    double getFrequency() const noexcept { return frequency; }
    double getBandwidth() const noexcept { return bandwidth; }
    double getGain() const noexcept { return gain; }
    double getMinFrequency() const noexcept { return minFrequency; }
    double getMaxFrequency() const noexcept { return maxFrequency; }

    using Coefficients = BiquadCoefficients;
    Coefficients getCoefficients() const noexcept { return { b0.load(), b1.load(), b2.load(), a1.load(), a2.load() }; }

    /** The design itself, for a normalised centre w0 (radians per sample), a
        bandwidth factor (1/Q) and a linear gain. */
    static Coefficients design (double w0, double bandwidth, double gain) noexcept;

    /** The two tangents of the design, and the terms built from them, depend only
        on w0 and the bandwidth; the drift moves the gain far more often, so they are
        kept between designs. */
    struct TangentCache
    {
        double w0 = -1.0, bandwidth = -1.0, t0 = 0.0, t1 = 0.0;
        double W = 0.0, dwPi2 = 0.0, t0sq = 0.0, t1sq = 0.0, invT0sq = 0.0, invT1sq = 0.0;
        void update (double w0, double bandwidth) noexcept;
    };
    static Coefficients design (double w0, double bandwidth, double gain, TangentCache& cache) noexcept;

private:
    double sampleRate = 44100.0;
    double minFrequency = 20.0, maxFrequency = 20000.0;
    double frequency = 20.0;
    double bandwidth = 0.5;
    double gain = 1.0;
    double omegaScale = juce::MathConstants<double>::twoPi / 44100.0;
    std::atomic<double> b0 { 1.0 }, b1 { 0.0 }, b2 { 0.0 }, a1 { 0.0 }, a2 { 0.0 };
    std::vector<double> s1, s2;
    TangentCache tangents;

    BiquadRun loadRun (int channel) const noexcept
    {
        return { b0.load (std::memory_order_relaxed),
                 b1.load (std::memory_order_relaxed),
                 b2.load (std::memory_order_relaxed),
                 a1.load (std::memory_order_relaxed),
                 a2.load (std::memory_order_relaxed),
                 s1[(size_t) channel],
                 s2[(size_t) channel] };
    }

    void keepRun (int channel, const BiquadRun& run) noexcept
    {
        s1[(size_t) channel] = run.z1;
        s2[(size_t) channel] = run.z2;
    }

    void updateCoefficients() noexcept;
    void storeCoefficients (const Coefficients& c) noexcept;
    bool applyFrequency (double hz) noexcept;
    bool applyQ (double q) noexcept;
};
} // namespace t618::dsp
