#include "dsp/BandSubFilter.h"

#include "dsp/DspCommon.h"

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
    updateCoefficients();
}

bool BandSubFilter::applyFrequency (double hz) noexcept
{
    const double f = juce::jlimit (minFrequency, maxFrequency, hz);
    if (f == frequency)
        return false;
    frequency = f;
    return true;
}

bool BandSubFilter::applyQ (double q) noexcept
{
    const double bw = q < 0.1 ? 10.0 : 1.0 / std::min (q, 40.0);
    if (bw == bandwidth)
        return false;
    bandwidth = bw;
    return true;
}

bool BandSubFilter::applyGain (double linearGain) noexcept
{
    const double gn = juce::jlimit (0.01, 5.0, linearGain);
    if (gn == gain)
        return false;
    gain = gn;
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
    if (! applyParameters (hz, q, linearGain))
        return false;
    updateCoefficients();
    return true;
}

namespace
{
using Lanes = xsimd::batch<double, xsimd::sse2>;

// The same operations on one value or on two lanes, so a pair of designs rounds
// exactly as two single ones. max keeps std::max's choice for equal values and NaN.
inline double vsqrt (double x) noexcept
{
    return std::sqrt (x);
}
inline Lanes vsqrt (const Lanes& x) noexcept
{
    return xsimd::sqrt (x);
}
inline double vmax (double a, double b) noexcept
{
    return std::max (a, b);
}
inline Lanes vmax (const Lanes& a, const Lanes& b) noexcept
{
    return xsimd::max (b, a);
}

struct DesignLanes
{
    Lanes b0, b1, b2, a1, a2;
};

template <typename V>
void designFrom (const V& w0, const V& bw, const V& G, const V& t0, const V& t1, V& b0, V& b1, V& b2, V& a1,
                 V& a2) noexcept
{
    constexpr double pi = juce::MathConstants<double>::pi;
    const V dw = bw * w0;

    // Bandwidth measured where the gain is the geometric mean of unity and G.
    const V GB2 = G;
    const V GB = vsqrt (G);
    const V G2 = G * G;

    const V Wr = pi * pi - w0 * w0;
    const V W = Wr * Wr;
    const V H = (GB2 - 1.0) * dw * dw / (G2 - GB2) * pi * pi;
    const V c1 = H / (W + H);
    const V c0 = W / (W + H);
    const V G1 = vsqrt (c1 * G2 + c0); // gain at Nyquist

    const V t0sq = t0 * t0;
    const V W2 = vsqrt (c0) * t0sq;
    const V t1sq = t1 * t1;

    const V X = ((G - 1.0) * W2 - (G2 - 1.0) * c0 * t0sq / (G + G1)) * ((1.0 + G) * W2 - (G1 + G) * t0sq) / t0sq;
    const V Y = ((GB - 1.0) * W2 - (c0 * (GB2 - 1.0) + c1 * (GB2 - G2)) * t1sq / (G1 + GB))
                * ((1.0 + GB) * W2 - (G1 + GB) * t1sq) / t1sq;

    const V J = (X - Y) / (GB2 - G2);
    const V eps = 1.0e-12 * (1.0 + W2);
    const V zero (0.0);
    const V A = vmax (vsqrt (vmax (J, zero)), eps);
    const V B = vmax (vsqrt (vmax (G2 * J + X, zero)), eps);
    const V D = 1.0 + W2 + A;

    b0 = (G1 + W2 + B) / D;
    b1 = -2.0 * (G1 - W2) / D;
    b2 = (G1 + W2 - B) / D;
    a1 = -2.0 * (1.0 - W2) / D;
    a2 = (1.0 + W2 - A) / D;
}

bool isUnity (double G) noexcept
{
    return std::abs (G - 1.0) < 1.0e-6;
}
} // namespace

void BandSubFilter::TangentCache::update (double w0In, double bw) noexcept
{
    if (w0 == w0In && bandwidth == bw)
        return;
    const double dw = bw * w0In;
    const double S0 = std::sqrt (4.0 * w0In * w0In + dw * dw);
    t0 = std::tan (w0In / 2.0);
    t1 = std::tan ((2.0 * w0In * w0In / (dw + S0)) / 2.0); // the lower band edge
    w0 = w0In;
    bandwidth = bw;
}

BandSubFilter::Coefficients BandSubFilter::design (double w0, double bw, double G, TangentCache& cache) noexcept
{
    if (isUnity (G))
        return { 1.0, 0.0, 0.0, 0.0, 0.0 };

    cache.update (w0, bw);
    Coefficients c;
    designFrom (w0, bw, G, cache.t0, cache.t1, c.b0, c.b1, c.b2, c.a1, c.a2);
    return c;
}

void BandSubFilter::designPair (BandSubFilter& left, BandSubFilter& right) noexcept
{
    BandSubFilter* const sides[2] { &left, &right };
    double w0[2], G[2];
    for (int i = 0; i < 2; ++i)
    {
        auto& s = *sides[i];
        w0[i] = s.frequency * s.omegaScale;
        G[i] = s.gain;
        s.tangents.update (w0[i], s.bandwidth);
    }

    // Built in registers: two scalar stores read back as one vector would stall.
    auto lanesOf = [] (double l, double r) { return xsimd::zip_lo (Lanes (l), Lanes (r)); };
    DesignLanes d;
    designFrom (lanesOf (w0[0], w0[1]), lanesOf (left.bandwidth, right.bandwidth), lanesOf (G[0], G[1]),
                lanesOf (left.tangents.t0, right.tangents.t0), lanesOf (left.tangents.t1, right.tangents.t1), d.b0,
                d.b1, d.b2, d.a1, d.a2);

    for (int i = 0; i < 2; ++i)
        sides[i]->storeCoefficients (isUnity (G[i]) ? Coefficients { 1.0, 0.0, 0.0, 0.0, 0.0 }
                                                    : Coefficients { d.b0.get ((size_t) i), d.b1.get ((size_t) i),
                                                                     d.b2.get ((size_t) i), d.a1.get ((size_t) i),
                                                                     d.a2.get ((size_t) i) });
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
    for (auto& v : s1)
        flushSmall (v);
    for (auto& v : s2)
        flushSmall (v);
}

void BandSubFilter::resetState() noexcept
{
    std::fill (s1.begin(), s1.end(), 0.0);
    std::fill (s2.begin(), s2.end(), 0.0);
}
} // namespace t618::dsp
