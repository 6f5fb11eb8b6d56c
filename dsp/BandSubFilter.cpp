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

/** The parts of the design that depend on the centre and bandwidth alone, as one
    value or two lanes. */
template <typename V>
struct FixedTerms
{
    V W, dwPi2, t0sq, t1sq, invT0sq, invT1sq;
};

// The design for a gain G given the fixed terms: the divisions by constants are
// multiplications by their inverses, and shared denominators are divided once.
template <typename V>
void designFrom (const V& G, const FixedTerms<V>& f, V& b0, V& b1, V& b2, V& a1, V& a2) noexcept
{
    // Bandwidth measured where the gain is the geometric mean of unity and G.
    const V GB2 = G;
    const V GB = vsqrt (G);
    const V G2 = G * G;

    const V H = (GB2 - 1.0) * f.dwPi2 / (G2 - GB2);
    const V invWH = 1.0 / (f.W + H);
    const V c1 = H * invWH;
    const V c0 = f.W * invWH;
    const V G1 = vsqrt (c1 * G2 + c0); // gain at Nyquist

    const V W2 = vsqrt (c0) * f.t0sq;
    const V r = 1.0 / ((G + G1) * (G1 + GB));

    const V X = ((G - 1.0) * W2 - (G2 - 1.0) * c0 * f.t0sq * (r * (G1 + GB))) * ((1.0 + G) * W2 - (G1 + G) * f.t0sq)
                * f.invT0sq;
    const V Y = ((GB - 1.0) * W2 - (c0 * (GB2 - 1.0) + c1 * (GB2 - G2)) * f.t1sq * (r * (G + G1)))
                * ((1.0 + GB) * W2 - (G1 + GB) * f.t1sq) * f.invT1sq;

    const V J = (X - Y) / (GB2 - G2);
    const V eps = 1.0e-12 * (1.0 + W2);
    const V zero (0.0);
    const V A = vmax (vsqrt (vmax (J, zero)), eps);
    const V B = vmax (vsqrt (vmax (G2 * J + X, zero)), eps);
    const V invD = 1.0 / (1.0 + W2 + A);

    b0 = (G1 + W2 + B) * invD;
    b1 = -2.0 * (G1 - W2) * invD;
    b2 = (G1 + W2 - B) * invD;
    a1 = -2.0 * (1.0 - W2) * invD;
    a2 = (1.0 + W2 - A) * invD;
}

FixedTerms<double> fixedTermsOf (const BandSubFilter::TangentCache& c) noexcept
{
    return { c.W, c.dwPi2, c.t0sq, c.t1sq, c.invT0sq, c.invT1sq };
}

constexpr double unityTolerance = 1.0e-6;

bool isUnity (double G) noexcept
{
    return std::abs (G - 1.0) < unityTolerance;
}
} // namespace

void BandSubFilter::TangentCache::update (double w0In, double bw) noexcept
{
    if (w0 == w0In && bandwidth == bw)
        return;
    constexpr double pi = juce::MathConstants<double>::pi;
    const double dw = bw * w0In;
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
    if (isUnity (G))
        return { 1.0, 0.0, 0.0, 0.0, 0.0 };

    cache.update (w0, bw);
    Coefficients c;
    designFrom (G, fixedTermsOf (cache), c.b0, c.b1, c.b2, c.a1, c.a2);
    return c;
}

void BandSubFilter::makePairJob (BandSubFilter& left, BandSubFilter& right, PairJob& job) noexcept
{
    BandSubFilter* const sides[2] { &left, &right };
    for (int i = 0; i < 2; ++i)
    {
        auto& s = *sides[i];
        auto& t = s.tangents;
        t.update (s.frequency * s.omegaScale, s.bandwidth);
        job.G[i] = s.gain;
        auto& terms = job.terms;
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
    const Lanes one (1.0), zero (0.0);
    for (int j = 0; j < count; ++j)
    {
        const auto& job = jobs[j];
        const Lanes G = Lanes::load_aligned (job.G);
        const auto& t = job.terms;
        const FixedTerms<Lanes> terms { Lanes::load_aligned (t.W),       Lanes::load_aligned (t.dwPi2),
                                        Lanes::load_aligned (t.t0sq),    Lanes::load_aligned (t.t1sq),
                                        Lanes::load_aligned (t.invT0sq), Lanes::load_aligned (t.invT1sq) };
        Lanes b0, b1, b2, a1, a2;
        designFrom (G, terms, b0, b1, b2, a1, a2);

        // A gain this close to unity passes the signal unchanged.
        const auto unity = xsimd::abs (G - one) < Lanes (unityTolerance);
        auto& out = *job.out;
        xsimd::select (unity, one, b0).store_aligned (out.b0);
        xsimd::select (unity, zero, b1).store_aligned (out.b1);
        xsimd::select (unity, zero, b2).store_aligned (out.b2);
        xsimd::select (unity, zero, a1).store_aligned (out.a1);
        xsimd::select (unity, zero, a2).store_aligned (out.a2);
        if (job.copy != nullptr)
            *job.copy = out;
    }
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
