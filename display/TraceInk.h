#pragma once

// Named only, so that the vector lanes' files (which include no framework header)
// can read an Ink.
namespace juce
{
class Colour;
class PixelARGB;
} // namespace juce

namespace t618::gui
{
/** Where a trace's line stands at one place across a pixel column: the top of the
    area under it and the span its 1-unit line covers, in pixels. */
struct TraceSample
{
    float area = 0.0f, lineTop = 0.0f, lineBottom = 0.0f;
};

/** A trace's samples at each of a pixel column's places, kept quantity by quantity:
    the places are worked out side by side, one to a vector lane, and stored so. */
struct alignas (16) TraceSamples
{
    static constexpr int places = 4;

    float area[places] {}, lineTop[places] {}, lineBottom[places] {};

    void set (int place, TraceSample s) noexcept
    {
        area[place] = s.area;
        lineTop[place] = s.lineTop;
        lineBottom[place] = s.lineBottom;
    }
};

/** A colour with its alpha, premultiplied, as floats: one "over" step per layer. */
struct Ink
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    static Ink of (juce::Colour c) noexcept;
    void over (const Ink& top, float coverage) noexcept;
    juce::PixelARGB toPixel() const noexcept;
};

/** One trace in one pixel column: its samples at the column's places, its colours,
    and the rows [first, end) its edge or line may cover in part. Above them it covers
    nothing; below them its area covers each pixel whole and its line none. */
struct TraceLayer
{
    static constexpr int places = TraceSamples::places;

    const TraceSamples* samples = nullptr; // the column's
    Ink fill, stroke;
    int first = -(1 << 30), end = 1 << 30;
};
} // namespace t618::gui
