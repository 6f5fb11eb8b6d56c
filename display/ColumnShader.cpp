/*
 * Holds the scalar ink arithmetic that the vector lanes must match, and sends each shading call
 * through a table of kernels to either the four-row or the eight-row form.
 */
#include "display/ColumnShader.h"

#include "display/ColumnLanes.h"
#include "dsp/SimdDispatch.h"

namespace t618::gui
{
Ink Ink::of (juce::Colour c) noexcept
{
    const float alpha = c.getFloatAlpha();
    return { c.getFloatRed() * alpha, c.getFloatGreen() * alpha, c.getFloatBlue() * alpha, alpha };
}

// Both colours are premultiplied, so top is scaled by coverage alone and the ink beneath by what
// top lets through.
void Ink::over (const Ink& top, float coverage) noexcept
{
    const float keep = 1.0f - top.a * coverage;
    r = top.r * coverage + r * keep;
    g = top.g * coverage + g * keep;
    b = top.b * coverage + b * keep;
    a = top.a * coverage + a * keep;
}

juce::PixelARGB Ink::toPixel() const noexcept
{
    // Adding a half before truncating rounds to the nearest level: 0.5 gives 127.5 + 0.5 = 128.
    auto level = [] (float v) { return (juce::uint8) juce::jlimit (0, 255, (int) (v * 255.0f + 0.5f)); };
    return juce::PixelARGB (level (a), level (r), level (g), level (b));
}

void ColumnShader::shadeFour (const Layer* layers, int count, int from, int to, juce::PixelARGB* column) noexcept
{
    columnlanes::shadeRows<xsimd::sse2> (layers, count, from, to, column);
}

void ColumnShader::shadeEight (const Layer* layers, int count, int from, int to, juce::PixelARGB* column) noexcept
{
    columnlanes::shadeRowsAvx2 (layers, count, from, to, column);
}

void ColumnShader::shade (const Layer* layers, int count, int from, int to, juce::PixelARGB* column) noexcept
{
    using Kernel = void (*) (const Layer*, int, int, int, juce::PixelARGB*) noexcept;
    // One entry per dispatch level, lowest first; the upper two share the eight-row kernel.
    static constexpr dsp::simd::PerLevel<Kernel> byLevel { &shadeFour, &shadeEight, &shadeEight };
    byLevel.chosen() (layers, count, from, to, column);
}
} // namespace t618::gui
