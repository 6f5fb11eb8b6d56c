#pragma once

#include "display/TraceInk.h"

#include <juce_graphics/juce_graphics.h>

namespace t618::gui
{
/** Shades rows of one pixel column with the analyser's traces. Each trace's area and
    line cover a pixel by the mean of their shares at the column's places; the traces'
    fills and lines go over one another in turn (Ink::over). Several rows are worked
    out side by side, one to a vector lane: eight where the processor has AVX2, else
    four (dsp/SimdDispatch.h). Every lane takes the steps a row alone would take, the places added first
    to last, so both give the pixels of Ink's arithmetic exactly; where every share is
    whole or nothing the sums are exactly 1 or 0, and the first layer over clear ink
    leaves out the sum with nothing. */
struct ColumnShader
{
    static constexpr int places = TraceLayer::places;

    using Layer = TraceLayer;

    /** Writes the pixels of rows [from, to) into column (indexed by row). */
    static void shade (const Layer* layers, int count, int from, int to, juce::PixelARGB* column) noexcept;

    /** The two ways of shade, four rows or eight at a time (the second only where
        simd::detected() is AVX2). */
    static void shadeFour (const Layer* layers, int count, int from, int to, juce::PixelARGB* column) noexcept;
    static void shadeEight (const Layer* layers, int count, int from, int to, juce::PixelARGB* column) noexcept;
};
} // namespace t618::gui
