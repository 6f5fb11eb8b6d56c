#include "display/RealSpectrum.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace t618::gui
{
RealSpectrum::RealSpectrum (int order) : size (1 << order)
{
    jassert (order >= 1);
    const int half = size / 2;
    fft = std::make_unique<juce::dsp::FFT> (order - 1);
    packed.resize ((size_t) half);
    spectrum.resize ((size_t) half);
    twiddles.resize ((size_t) half);
    for (int k = 0; k < half; ++k)
    {
        const double angle = -2.0 * juce::MathConstants<double>::pi * (double) k / (double) size;
        twiddles[(size_t) k] = { (float) std::cos (angle), (float) std::sin (angle) };
    }
}

RealSpectrum::~RealSpectrum() = default;

void RealSpectrum::perform (float* data) noexcept
{
    const int half = size / 2;
    for (int m = 0; m < half; ++m)
        packed[(size_t) m] = { data[2 * m], data[2 * m + 1] };
    fft->perform (packed.data(), spectrum.data(), false);

    // With Z the transform of z[m] = x[2m] + i x[2m + 1], the even samples' spectrum
    // is (Z[k] + conj Z[-k]) / 2, the odd ones' (Z[k] - conj Z[-k]) / 2i, and
    // X[k] = even[k] + e^(-2 pi i k / size) odd[k].
    for (int k = 0; k < half; ++k)
    {
        // Spelled out: a complex product of the library checks for infinities at each step.
        const auto z = spectrum[(size_t) k], m = spectrum[(size_t) ((half - k) % half)];
        const float evenRe = 0.5f * (z.real() + m.real()), evenIm = 0.5f * (z.imag() - m.imag());
        const float oddRe = 0.5f * (z.imag() + m.imag()), oddIm = -0.5f * (z.real() - m.real());
        const auto w = twiddles[(size_t) k];
        const float re = evenRe + w.real() * oddRe - w.imag() * oddIm;
        const float im = evenIm + w.real() * oddIm + w.imag() * oddRe;
        data[k] = std::sqrt (re * re + im * im);
    }
}
} // namespace t618::gui
