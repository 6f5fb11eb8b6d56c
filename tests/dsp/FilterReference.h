#pragma once

// Reference designs and measurement helpers for the section tests. The designs
// are written out here from their textbook formulas, apart from the code under
// test, so a test compares the filter against what it was meant to be.

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

namespace filter_ref
{
constexpr double pi = 3.14159265358979323846;

struct Biquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

inline Biquad normalise (double b0, double b1, double b2, double a0, double a1, double a2)
{
    return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
}

inline std::complex<double> response (const Biquad& c, double f, double fs)
{
    const auto z1 = std::polar (1.0, -2.0 * pi * f / fs);
    const auto z2 = z1 * z1;
    return (c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2);
}

inline double magnitude (const Biquad& c, double f, double fs)
{
    return std::abs (response (c, f, fs));
}

inline double toDb (double gain)
{
    return 20.0 * std::log10 (gain);
}
inline double fromDb (double db)
{
    return std::pow (10.0, db / 20.0);
}

// Cookbook peaking bell whose gain at f0 is gainFactor (amplitude sqrt(gainFactor)).
inline Biquad cookbookPeak (double fs, double f0, double q, double gainFactor)
{
    const double A = std::sqrt (gainFactor);
    const double w = 2.0 * pi * std::max (f0, 2.0) / fs;
    const double alpha = std::sin (w) / (2.0 * q);
    const double c = std::cos (w);
    return normalise (1 + alpha * A, -2 * c, 1 - alpha * A, 1 + alpha / A, -2 * c, 1 - alpha / A);
}

inline Biquad cookbookLowPass (double fs, double f0, double q)
{
    const double w = 2.0 * pi * f0 / fs, alpha = std::sin (w) / (2.0 * q), c = std::cos (w);
    return normalise ((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

inline Biquad cookbookHighPass (double fs, double f0, double q)
{
    const double w = 2.0 * pi * f0 / fs, alpha = std::sin (w) / (2.0 * q), c = std::cos (w);
    return normalise ((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

// Gain at Nyquist of the matched peaking design (bandwidth at the geometric-mean gain).
inline double matchedPeakNyquistGain (double w0, double bandwidthFactor, double G)
{
    const double dw = bandwidthFactor * w0;
    const double W = std::pow (pi * pi - w0 * w0, 2.0);
    const double H = (G - 1) * dw * dw / (G * G - G) * pi * pi;
    return std::sqrt ((H * G * G + W) / (W + H));
}

// Lower band edge of the matched design: geometric mean w0, width dw.
inline double matchedPeakLowerEdge (double w0, double bandwidthFactor)
{
    const double dw = bandwidthFactor * w0;
    return 2 * w0 * w0 / (dw + std::sqrt (4 * w0 * w0 + dw * dw));
}

// Second-order peaking design with a prescribed gain at Nyquist (Orfanidis).
inline Biquad matchedPeak (double fs, double f0, double q, double G)
{
    if (std::abs (G - 1.0) < 1e-6)
        return {};
    const double w0 = 2 * pi * f0 / fs, bw = 1.0 / q, dw = bw * w0;
    const double GB = std::sqrt (G), GB2 = G, G2 = G * G;
    const double W = std::pow (pi * pi - w0 * w0, 2.0);
    const double H = (GB2 - 1) * dw * dw / (G2 - GB2) * pi * pi;
    const double c1 = H / (W + H), c0 = W / (W + H);
    const double G1 = std::sqrt (c1 * G2 + c0);
    const double T0 = std::pow (std::tan (w0 / 2), 2.0);
    const double W2 = std::sqrt (c0) * T0;
    const double T1 = std::pow (std::tan (matchedPeakLowerEdge (w0, bw) / 2), 2.0);
    const double X = ((G - 1) * W2 - (G2 - 1) * c0 * T0 / (G + G1)) * ((1 + G) * W2 - (G1 + G) * T0) / T0;
    const double Y =
        ((GB - 1) * W2 - (c0 * (GB2 - 1) + c1 * (GB2 - G2)) * T1 / (G1 + GB)) * ((1 + GB) * W2 - (G1 + GB) * T1) / T1;
    const double J = (X - Y) / (GB2 - G2);
    const double A = std::sqrt (std::max (J, 0.0)), B = std::sqrt (std::max (G2 * J + X, 0.0));
    const double D = 1 + W2 + A;
    return { (G1 + W2 + B) / D, -2 * (G1 - W2) / D, (G1 + W2 - B) / D, -2 * (1 - W2) / D, (1 + W2 - A) / D };
}

// Bilinear (prewarped at fc) state-variable responses; s is normalised to fc.
struct SvfResponses
{
    std::complex<double> lp, bp, hp;
};

inline SvfResponses svf (double fc, double q, double f, double fs)
{
    const std::complex<double> s (0.0, std::tan (pi * f / fs) / std::tan (pi * fc / fs));
    const auto d = s * s + s / q + 1.0;
    return { 1.0 / d, s / d, s * s / d };
}

//==============================================================================
// Measurement: a unit sample through a processor, then the response at f by a
// direct Fourier sum over the (decayed) impulse response.
inline std::vector<double> impulseResponse (int length, int channel, int numChannels,
                                            const std::function<void (juce::AudioBuffer<double>&)>& process,
                                            int blockSize = 256)
{
    juce::AudioBuffer<double> all (numChannels, length);
    all.clear();
    all.setSample (channel, 0, 1.0);
    for (int start = 0; start < length; start += blockSize)
    {
        const int n = std::min (blockSize, length - start);
        juce::AudioBuffer<double> view (all.getArrayOfWritePointers(), numChannels, start, n);
        process (view);
    }
    return std::vector<double> (all.getReadPointer (channel), all.getReadPointer (channel) + length);
}

inline std::complex<double> measure (const std::vector<double>& h, double f, double fs)
{
    std::complex<double> sum = 0.0;
    const double w = 2.0 * pi * f / fs;
    for (size_t n = 0; n < h.size(); ++n)
        sum += h[n] * std::polar (1.0, -w * (double) n);
    return sum;
}

inline double measureDb (const std::vector<double>& h, double f, double fs)
{
    return toDb (std::abs (measure (h, f, fs)));
}
} // namespace filter_ref
