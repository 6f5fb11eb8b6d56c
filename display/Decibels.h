#pragma once

namespace t618::gui
{
/** Magnitudes to decibels, a whole spectrum at a time: each value v becomes
    20 log10 (v * scale), at least `lowest` (which lies above -758 dB, where the
    smallest normal float is); a value that is not finite, or not above 0, becomes
    `lowest`. The logarithm is a polynomial of its own, within a few units in the
    last place of the true one, worked out four values at a time in vector lanes:
    a value converts to the same decibels wherever it lies in the spectrum. */
void toDecibels (float* values, int count, float scale, float lowest) noexcept;
} // namespace t618::gui
