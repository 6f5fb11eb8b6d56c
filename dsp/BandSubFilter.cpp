/*
 * Turns a centre frequency, Q and gain into the five coefficients of one second-order bell
 * section, and keeps two state values per channel. The setters limit and store a value, then
 * redesign only if it moved; the apply forms store without designing, so their caller must act on
 * a true result. Tangent terms that depend on frequency and bandwidth alone are cached, which
 * leaves a gain change only the last stage of the design. The same terms can be laid out in
 * left/right lanes for batched kernels picked by processor level.
 */
#include "dsp/BandSubFilter.h"

#include "dsp/BandDesignLanes.h"
#include "dsp/DspCommon.h"
#include "dsp/SimdDispatch.h"

#include <xsimd/xsimd.hpp>

#include <algorithm>
#include <cmath>

namespace t618::dsp
{
BandSubFilter::BandSubFilter() = default;

void BandSubFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    s1.assign ((size_t) spec.numChannels, 0.0);
    s2.assign ((size_t) spec.numChannels, 0.0);
    minFrequency = sampleRate / 24576.0;
    maxFrequency = sampleRate / 2.125;
    omegaScale = juce::MathConstants<double>::twoPi / sampleRate;
    resetState();
    // Runs without a change test, because a new rate moves the angular frequency even when the
    // stored hertz stay the same; the scale above must be set first.
    updateCoefficients();
}

bool BandSubFilter::applyFrequency (double hz) noexcept
{
    // At 48 kHz the limits are about 1.95 Hz and 22588 Hz.
    const double f = juce::jlimit (minFrequency, maxFrequency, hz);
    if (f == frequency)
        return false;
    frequency = f;
    return true;
}

bool BandSubFilter::applyQ (double q) noexcept
{
    // Bandwidth is 1/Q held to 0.025..10: a Q of 100 counts as 40, and zero or a negative Q gives
    // 10 without a division by zero.
    const double bw = q < 0.1 ? 10.0 : 1.0 / std::min (q, 40.0);
    if (bw == bandwidth)
        return false;
    bandwidth = bw;
    return true;
}

void BandSubFilter::setFrequency (double hz) noexcept
{
    if (applyFrequency (hz))
        updateCoefficients();
}

void BandSubFilter::setQ (double q) noexcept
{
    if (applyQ (q))
        updateCoefficients();
}

void BandSubFilter::setGain (double linearGain) noexcept
{
    if (applyGain (linearGain))
        updateCoefficients();
}

bool BandSubFilter::applyParameters (double hz, double q, double linearGain) noexcept
{
    // Non-short-circuit or: every value is stored even when an earlier one already moved.
    return applyFrequency (hz) | applyQ (q) | applyGain (linearGain);
}

bool BandSubFilter::setParameters (double hz, double q, double linearGain) noexcept
{
    // All three values are stored before the one design, so moving them together costs a single
    // update.
    if (! applyParameters (hz, q, linearGain))
        return false;
    updateCoefficients();
    return true;
}

namespace
{
using banddesign::isUnity;

struct Sse2DesignLanes
{
    using Two = xsimd::batch<double, xsimd::sse2>;
    static constexpr bool hasFour = false;
};

banddesign::FixedTerms<double> fixedTermsOf (const BandSubFilter::TangentCache& c) noexcept
{
    return { c.W, c.dwPi2, c.t0sq, c.t1sq, c.invT0sq, c.invT1sq };
}
} // namespace

// A namespace-level const is private to its source file by default; extern lets other files link
// to this table.
extern const BandDesignKernels bandDesignKernelsSse2 { &banddesign::designPairsOn<Sse2DesignLanes>,
                                                       &banddesign::designPeaksOn<Sse2DesignLanes> };

const BandDesignKernels& BandDesignKernels::chosen() noexcept
{
    // The last two levels share the AVX2 table.
    static constexpr simd::PerLevel<const BandDesignKernels*> byLevel { &bandDesignKernelsSse2, &bandDesignKernelsAvx2,
                                                                        &bandDesignKernelsAvx2 };
    return *byLevel.chosen();
}

void BandSubFilter::TangentCache::update (double w0In, double bw) noexcept
{
    // Exact comparison is enough: unchanged settings reproduce the same doubles.
    if (w0 == w0In && bandwidth == bw)
        return;
    constexpr double pi = juce::MathConstants<double>::pi;
    const double dw = bw * w0In;
    // The band edges differ by dw and multiply to w0 squared. With w0 = 1 and bw = 1.5, S0 is 2.5
    // and the lower edge 2 / (1.5 + 2.5) = 0.5; the upper is 2. Dividing by the sum avoids
    // subtracting nearly equal numbers when the band is narrow.
    const double S0 = std::sqrt (4.0 * w0In * w0In + dw * dw);
    t0 = std::tan (w0In / 2.0);
    t1 = std::tan ((2.0 * w0In * w0In / (dw + S0)) / 2.0); // the lower band edge
    W = juce::square (pi * pi - w0In * w0In);
    dwPi2 = dw * dw * pi * pi;
    t0sq = t0 * t0;
    t1sq = t1 * t1;
    invT0sq = 1.0 / t0sq;
    invT1sq = 1.0 / t1sq;
    w0 = w0In;
    bandwidth = bw;
}

BandSubFilter::Coefficients BandSubFilter::design (double w0, double bw, double G, TangentCache& cache) noexcept
{
    // Unity gain passes the input through and leaves the cache as it was.
    if (isUnity (G))
        return { 1.0, 0.0, 0.0, 0.0, 0.0 };

    cache.update (w0, bw);
    Coefficients c;
    banddesign::designFrom (G, fixedTermsOf (cache), c.b0, c.b1, c.b2, c.a1, c.a2);
    return c;
}

void BandSubFilter::makePairTerms (BandSubFilter& left, BandSubFilter& right, PairTerms& terms) noexcept
{
    BandSubFilter* const sides[2] { &left, &right };
    for (int i = 0; i < 2; ++i)
    {
        auto& s = *sides[i];
        auto& t = s.tangents;
        // Refreshes the section's own cache too, so a later single design at these settings reuses
        // it.
        t.update (s.frequency * s.omegaScale, s.bandwidth);
        terms.W[i] = t.W;
        terms.dwPi2[i] = t.dwPi2;
        terms.t0sq[i] = t.t0sq;
        terms.t1sq[i] = t.t1sq;
        terms.invT0sq[i] = t.invT0sq;
        terms.invT1sq[i] = t.invT1sq;
    }
}

void BandSubFilter::designPairs (const PairJob* jobs, int count) noexcept
{
    BandDesignKernels::chosen().designPairs (jobs, count);
}

void BandSubFilter::updateCoefficients() noexcept
{
    storeCoefficients (design (frequency * omegaScale, bandwidth, gain, tangents));
}

void BandSubFilter::storeCoefficients (const Coefficients& c) noexcept
{
    // Written only on change, so a reader never sees a needless store.
    auto storeIfChanged = [] (std::atomic<double>& a, double v)
    {
        if (a.load (std::memory_order_relaxed) != v)
            a.store (v, std::memory_order_relaxed);
    };
    storeIfChanged (b0, c.b0);
    storeIfChanged (b1, c.b1);
    storeIfChanged (b2, c.b2);
    storeIfChanged (a1, c.a1);
    storeIfChanged (a2, c.a2);
}

void BandSubFilter::snapToZero() noexcept
{
    for (size_t ch = 0; ch < s1.size() && ch < s2.size(); ++ch)
        flushSmallPair (s1[ch], s2[ch]);
}

void BandSubFilter::resetState() noexcept
{
    std::fill (s1.begin(), s1.end(), 0.0);
    std::fill (s2.begin(), s2.end(), 0.0);
}
} // namespace t618::dsp
