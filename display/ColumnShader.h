#pragma once

#include <juce_graphics/juce_graphics.h>

namespace t618::gui
{
/** Where a trace's line stands at one place across a pixel column: the top of the
    area under it and the span its 1-unit line covers, in pixels. */
struct TraceSample
{
    float area = 0.0f, lineTop = 0.0f, lineBottom = 0.0f;
};

/** A colour with its alpha, premultiplied, as floats: one "over" step per layer. */
struct Ink
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    static Ink of (juce::Colour c) noexcept;
    void over (const Ink& top, float coverage) noexcept;
    juce::PixelARGB toPixel() const noexcept;
};

/** Shades rows of one pixel column with the analyser's traces. Each trace's area and
    line cover a pixel by the mean of their shares at the column's places; the traces'
    fills and lines go over one another in turn (Ink::over). Several rows are worked
    out side by side, one to a vector lane: eight where the processor has AVX2, else
    four. Every lane takes the steps a row alone would take, the places added first
    to last, so both give the pixels of Ink's arithmetic exactly; where every share is
    whole or nothing the sums are exactly 1 or 0. */
struct ColumnShader
{
    static constexpr int places = 4;

    /** One trace in one column: its samples at the column's places, and its colours. */
    struct Layer
    {
        const TraceSample* samples = nullptr;
        Ink fill, stroke;
    };

    /** Writes the pixels of rows [from, to) into column (indexed by row). */
    static void shade (const Layer* layers, int count, int from, int to, juce::PixelARGB* column) noexcept;

    /** The two ways of shade, four rows or eight at a time (the second only where
        hasAvx2 answers true). */
    static void shadeFour (const Layer* layers, int count, int from, int to, juce::PixelARGB* column) noexcept;
    static void shadeEight (const Layer* layers, int count, int from, int to, juce::PixelARGB* column) noexcept;
};
} // namespace t618::gui
