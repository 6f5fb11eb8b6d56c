#include "dsp/BandSubFilter.h"

#include "dsp/DspCommon.h"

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

bool BandSubFilter::setParameters (double hz, double q, double linearGain) noexcept
{
    // Non-short-circuit or: every value is stored even when an earlier one already moved.
    if (! (applyFrequency (hz) | applyQ (q) | applyGain (linearGain)))
        return false;
    updateCoefficients();
    return true;
}

void BandSubFilter::copyDesign (const BandSubFilter& other) noexcept
{
    jassert (other.sampleRate == sampleRate);

    if (other.frequency == frequency && other.bandwidth == bandwidth && other.gain == gain)
        return;

    frequency = other.frequency;
    bandwidth = other.bandwidth;
    gain = other.gain;
    tangents = other.tangents;
    storeCoefficients (other.getCoefficients());
}

BandSubFilter::Coefficients BandSubFilter::design (double w0, double bw, double G) noexcept
{
    TangentCache cache;
    return design (w0, bw, G, cache);
}

BandSubFilter::Coefficients BandSubFilter::design (double w0, double bw, double G, TangentCache& cache) noexcept
{
    if (std::abs (G - 1.0) < 1.0e-6)
        return { 1.0, 0.0, 0.0, 0.0, 0.0 };

    constexpr double pi = juce::MathConstants<double>::pi;
    const double dw = bw * w0;

    // Bandwidth measured where the gain is the geometric mean of unity and G.
    const double GB2 = G;
    const double GB = std::sqrt (G);
    const double G2 = G * G;

    const double W = juce::square (pi * pi - w0 * w0);
    const double H = (GB2 - 1.0) * dw * dw / (G2 - GB2) * pi * pi;
    const double c1 = H / (W + H);
    const double c0 = W / (W + H);
    const double G1 = std::sqrt (c1 * G2 + c0); // gain at Nyquist

    if (cache.w0 != w0 || cache.bandwidth != bw)
    {
        const double S0 = std::sqrt (4.0 * w0 * w0 + dw * dw);
        cache.t0 = std::tan (w0 / 2.0);
        cache.t1 = std::tan ((2.0 * w0 * w0 / (dw + S0)) / 2.0);
        cache.w0 = w0;
        cache.bandwidth = bw;
    }
    const double t0 = cache.t0;
    const double t0sq = t0 * t0;
    const double W2 = std::sqrt (c0) * t0sq;

    const double t1 = cache.t1;
    const double t1sq = t1 * t1;

    const double X = ((G - 1.0) * W2 - (G2 - 1.0) * c0 * t0sq / (G + G1)) * ((1.0 + G) * W2 - (G1 + G) * t0sq) / t0sq;
    const double Y = ((GB - 1.0) * W2 - (c0 * (GB2 - 1.0) + c1 * (GB2 - G2)) * t1sq / (G1 + GB))
                     * ((1.0 + GB) * W2 - (G1 + GB) * t1sq) / t1sq;

    const double J = (X - Y) / (GB2 - G2);
    const double eps = 1.0e-12 * (1.0 + W2);
    const double A = std::max (std::sqrt (std::max (J, 0.0)), eps);
    const double B = std::max (std::sqrt (std::max (G2 * J + X, 0.0)), eps);
    const double D = 1.0 + W2 + A;

    return { (G1 + W2 + B) / D, -2.0 * (G1 - W2) / D, (G1 + W2 - B) / D, -2.0 * (1.0 - W2) / D, (1.0 + W2 - A) / D };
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
