// The analyser's spectrum of a real block, taken through a complex transform of half
// the size: its magnitudes against the discrete Fourier transform worked out
// directly, in double precision.

#include <gtest/gtest.h>

#include "display/RealSpectrum.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <complex>
#include <vector>

using t618::gui::RealSpectrum;

namespace
{
/** |X[k]| for k < n / 2, X[k] = sum of x[m] e^(-2 pi i k m / n). */
std::vector<double> directMagnitudes (const std::vector<float>& x)
{
    const size_t n = x.size();
    std::vector<double> out (n / 2);
    for (size_t k = 0; k < n / 2; ++k)
    {
        std::complex<double> sum;
        for (size_t m = 0; m < n; ++m)
            sum += (double) x[m]
                   * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * (double) ((k * m) % n) / (double) n);
        out[k] = std::abs (sum);
    }
    return out;
}
} // namespace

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
    for (int k = 0; k < n / 2; ++k)
        EXPECT_NEAR (x[(size_t) k], k == bin ? n / 2.0 : 0.0, 1.0e-3) << "bin " << k;
}
