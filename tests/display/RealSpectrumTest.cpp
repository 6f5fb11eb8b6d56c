// The analyser's spectrum of a real block, taken through a complex transform of half
// the size: its magnitudes against the discrete Fourier transform worked out
// directly, in double precision.

#include <gtest/gtest.h>

#include "display/RealSpectrum.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <vector>

using t618::gui::RealSpectrum;

namespace
{
/** |X[k]| for k < n / 2, X[k] = sum of x[m] e^(-2 pi i k m / n). */
std::vector<double> directMagnitudes (const std::vector<float>& x)
{
    // The cost grows with the square of the size: 8192 samples take 4096 x 8192 terms, the largest
    // block used here.
    const size_t n = x.size();
    std::vector<double> out (n / 2);
    for (size_t k = 0; k < n / 2; ++k)
    {
        std::complex<double> sum;
        // The exponential repeats every n steps, so k * m is reduced first, which keeps the angle
        // within one turn and its sine and cosine accurate: for n = 8, k = 3, m = 7, 21 becomes 5.
        for (size_t m = 0; m < n; ++m)
            sum += (double) x[m]
                   * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * (double) ((k * m) % n) / (double) n);
        out[k] = std::abs (sum);
    }
    return out;
}
// Comparing bits is stricter than comparing floats: 0 and -0 differ, and a NaN can match itself.
// The memcpy reads the representation without breaking the aliasing rules.
std::uint32_t bitsOf (float v)
{
    std::uint32_t bits;
    std::memcpy (&bits, &v, sizeof bits);
    return bits;
}

/** The transform's own steps, one value at a time: the block's pairs in bit-reversed
    order, radix-2 stages with their twiddles rounded from double, then each bin's
    magnitude from Z[k] and Z[-k]. */
std::vector<float> stepByStep (std::vector<float> x)
{
    const int n = (int) x.size(), half = n / 2;
    // Ends as log2 (half), given a power of two of at least 2: n = 8 gives 2 bits for 4 pairs, and
    // n = 2 gives 0, so no stage runs below.
    int bits = 0;
    while ((1 << (bits + 1)) < n)
        ++bits;
    std::vector<float> re ((size_t) half), im ((size_t) half);
    for (int m = 0; m < half; ++m)
    {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((m >> b) & 1) << (bits - 1 - b);
        // Even samples become real parts and odd ones imaginary parts, which is how n real values
        // fit a transform of n / 2. With 2 bits, pair m = 1 (samples 2 and 3) lands in slot 2.
        re[(size_t) r] = x[(size_t) (2 * m)];
        im[(size_t) r] = x[(size_t) (2 * m + 1)];
    }
    const double pi = juce::MathConstants<double>::pi;
    // Each stage joins neighbouring transforms of span / 2 values into one of span, so the spans
    // must run upwards.
    for (int span = 2; span <= half; span *= 2)
        for (int i = 0; i < half; i += span)
            for (int j = 0; j < span / 2; ++j)
            {
                const auto wr = (float) std::cos (-2.0 * pi * j / span), wi = (float) std::sin (-2.0 * pi * j / span);
                const auto a = (size_t) (i + j), b = (size_t) (i + j + span / 2);
                // The order of these float operations is part of the expected result: regrouping
                // them could change the last bit, which the bitwise test would report.
                const float vr = re[b] * wr - im[b] * wi, vi = re[b] * wi + im[b] * wr;
                // Copies, because re[a] and im[a] are overwritten before the b half is worked out
                // from them.
                const float ur = re[a], ui = im[a];
                re[a] = ur + vr, im[a] = ui + vi, re[b] = ur - vr, im[b] = ui - vi;
            }
    std::vector<float> out ((size_t) half);
    for (int k = 0; k < half; ++k)
    {
        // The mirror bin, wrapped so that bin 0 pairs with itself: for half = 4, k = 0, 1, 2, 3
        // give 0, 3, 2, 1.
        const auto j = (size_t) ((half - k) % half);
        const float zr = re[(size_t) k], zi = im[(size_t) k], mr = re[j], mi = im[j];
        // Splits Z[k] into the spectra of the even and the odd samples, using the symmetry that
        // the transform of a real sequence has: half of Z[k] plus the conjugate of Z[-k] is the
        // even one, and their difference over 2i the odd one.
        const float evenRe = 0.5f * (zr + mr), evenIm = 0.5f * (zi - mi);
        const float oddRe = 0.5f * (zi + mi), oddIm = -0.5f * (zr - mr);
        const auto wr = (float) std::cos (-2.0 * pi * k / n), wi = (float) std::sin (-2.0 * pi * k / n);
        // The odd spectrum is turned by its one-sample delay and added. At k = 0 this comes to zr
        // + zi, the sum of all samples.
        const float r = evenRe + wr * oddRe - wi * oddIm, i = evenIm + wr * oddIm + wi * oddRe;
        out[(size_t) k] = std::sqrt (r * r + i * i);
    }
    return out;
}
} // namespace

TEST (RealSpectrum, EveryBinIsTheTransformsStepsOneValueAtATime)
{
    juce::Random random (63);
    // Order 1 is the smallest block, a single pair with no radix-2 stage.
    for (const int order : { 1, 2, 3, 4, 5, 9, 11, 12 })
    {
        SCOPED_TRACE (order);
        std::vector<float> x ((size_t) 1 << order);
        for (auto& v : x)
            v = random.nextFloat() * 2.0f - 1.0f;
        // Taken before perform, which overwrites the block with its magnitudes; only the first
        // half of x is compared afterwards.
        const auto expected = stepByStep (x);
        RealSpectrum spectrum (order);
        spectrum.perform (x.data());
        for (size_t k = 0; k < expected.size(); ++k)
            ASSERT_EQ (bitsOf (x[k]), bitsOf (expected[k])) << "bin " << k << ": " << x[k] << " for " << expected[k];
    }
}

TEST (RealSpectrum, MagnitudesAreThoseOfTheDirectTransform)
{
    juce::Random random (7);
    for (const int order : { 1, 2, 5, 9, 12, 13 })
    {
        SCOPED_TRACE (order);
        const int n = 1 << order;
        // Noise, a sine on a bin, one off the bins and an offset: every bin gets some.
        std::vector<float> x ((size_t) n);
        double scale = 0.0;
        for (int m = 0; m < n; ++m)
        {
            const double t = (double) m / (double) n;
            x[(size_t) m] = (float) (0.3 * (random.nextDouble() * 2.0 - 1.0)
                                     + 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 3.0 * t)
                                     + 0.2 * std::cos (2.0 * juce::MathConstants<double>::pi * 7.4 * t) + 0.05);
            // The sum of absolute samples bounds every magnitude, so the tolerance below follows
            // the block's size and level.
            scale += std::abs (x[(size_t) m]);
        }
        const auto expected = directMagnitudes (x);

        RealSpectrum spectrum (order);
        ASSERT_EQ (spectrum.getSize(), n);
        auto data = x;
        spectrum.perform (data.data());
        for (int k = 0; k < n / 2; ++k)
            EXPECT_NEAR (data[(size_t) k], expected[(size_t) k], 1.0e-5 * scale) << "bin " << k;
    }
}

TEST (RealSpectrum, AFullScaleSineOnABinReadsHalfTheBlockThereAndNothingElsewhere)
{
    constexpr int order = 10, n = 1 << order, bin = 37;
    std::vector<float> x ((size_t) n);
    for (int m = 0; m < n; ++m)
        x[(size_t) m] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * bin * m / n);
    RealSpectrum spectrum (order);
    spectrum.perform (x.data());
    // A real sine splits evenly between bins 37 and n - 37, so the one in the lower half reads
    // 1024 / 2 = 512, with no scaling applied by the transform.
    for (int k = 0; k < n / 2; ++k)
        EXPECT_NEAR (x[(size_t) k], k == bin ? n / 2.0 : 0.0, 1.0e-3) << "bin " << k;
}
