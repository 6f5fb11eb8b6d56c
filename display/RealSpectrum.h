#pragma once

#include <vector>

namespace t618::gui
{
/** The magnitudes of the spectrum of a real block of 2^order samples. The block is
    taken as half as many complex samples (even samples real, odd ones imaginary)
    through a transform of half the size, and the two interleaved spectra are then
    pulled apart: half the work of a complex transform of the real block. The
    transform is radix 2, its samples in bit-reversed order and its real and imaginary
    parts apart, so each stage's butterflies run side by side in vector lanes.

    Nothing allocates after construction. */
class RealSpectrum
{
public:
    explicit RealSpectrum (int order);

    int getSize() const noexcept { return size; }

    /** Replaces the first half of data (size samples in) with |X[k]|, k < size / 2:
        the unscaled transform's magnitudes, X[k] = sum of x[n] e^(-2 pi i k n / size). */
    void perform (float* data) noexcept;

private:
    int size = 0;
    std::vector<int> reversed;             // per complex sample, its place: its index's bits reversed
    std::vector<float> real, imag;         // the half-size transform, worked in place
    std::vector<float> stageCos, stageSin; // per stage of span s, e^(-2 pi i j / s) for j < s / 2, stage after stage
    std::vector<float> twiddleCos, twiddleSin; // e^(-2 pi i k / size), k < size / 2

    /** Bit reversal and the stages of spans 2 and 4 at once, into real and imag (four or more pairs). */
    void firstStages (const float* data) noexcept;
};
} // namespace t618::gui
