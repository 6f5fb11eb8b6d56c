#pragma once

#include <complex>
#include <memory>
#include <vector>

// The transform stays out of this header: the window's files include it.
namespace juce::dsp
{
class FFT;
} // namespace juce::dsp

namespace t618::gui
{
/** The magnitudes of the spectrum of a real block of 2^order samples. The block is
    taken as half as many complex samples (even samples real, odd ones imaginary)
    through a transform of half the size, and the two interleaved spectra are then
    pulled apart: half the work of a complex transform of the real block.

    Nothing allocates after construction. */
class RealSpectrum
{
public:
    explicit RealSpectrum (int order);
    ~RealSpectrum();

    int getSize() const noexcept { return size; }

    /** Replaces the first half of data (size samples in) with |X[k]|, k < size / 2:
        the unscaled transform's magnitudes, X[k] = sum of x[n] e^(-2 pi i k n / size). */
    void perform (float* data) noexcept;

private:
    int size = 0;
    std::unique_ptr<juce::dsp::FFT> fft; // of size / 2 points
    std::vector<std::complex<float>> packed, spectrum;
    std::vector<std::complex<float>> twiddles; // e^(-2 pi i k / size), k < size / 2
};
} // namespace t618::gui
