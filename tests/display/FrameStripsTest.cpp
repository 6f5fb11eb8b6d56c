// The frame's strips of eight columns compose each row they touch as the background
// with the trace and then the overlay blended over it, one pixel at a time: checked
// against that plain composition over tables of traces and overlays.

#include <gtest/gtest.h>

#include "display/FrameStrips.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

using t618::gui::ColumnRows;
using t618::gui::FrameStrips;

namespace
{
constexpr int height = 40;

/** A premultiplied pixel of a random colour and alpha: clear ones are all zero. */
juce::PixelARGB randomPixel (juce::Random& random, int alpha)
{
    juce::PixelARGB pixel ((juce::uint8) alpha, (juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                           (juce::uint8) random.nextInt (256));
    pixel.premultiply();
    return pixel;
}

/** How a case lays out its traces' columns and its overlay. */
struct Case
{
    const char* name;
    int strips;      // columns: eight each
    int extraPixels; // the images' rows are this many pixels wider than the strips
    enum class Trace
    {
        noise,     // edge rows anywhere, some columns without any
        atBorders, // edge rows reaching the top and the bottom row
        flat,      // one edge row in every column, the same row
        none,      // no edge rows: clear above a row, the colour below it
    } trace;
    enum class Overlay
    {
        clear,
        spans, // rows with a run of pixels of some alpha, the rest clear
        dense, // every pixel of some alpha, some opaque, some clear
    } overlay;
    enum class Changes
    {
        some,  // random rows of random columns, some none
        all,   // every row of every column
        edges, // a column's edge rows only
    } changes;
    int seed;
};

void PrintTo (const Case& c, std::ostream* out)
{
    *out << c.name;
}

struct Scene
{
    int columns, stride;
    std::vector<ColumnRows> edgeRows, mayHaveChanged;
    std::vector<int> edgeStart;
    std::vector<juce::uint32> edges;
    juce::PixelARGB solid;
    std::vector<juce::PixelRGB> background;
    std::vector<juce::PixelARGB> overlay;
    std::vector<juce::PixelRGB> frame;

    explicit Scene (const Case& c) : columns (c.strips * FrameStrips::columnsPerStrip), stride (columns + c.extraPixels)
    {
        juce::Random random (c.seed);
        solid = randomPixel (random, 1 + random.nextInt (255));
        for (int col = 0; col < columns; ++col)
        {
            ColumnRows rows;
            switch (c.trace)
            {
                case Case::Trace::noise:
                {
                    const int first = random.nextInt (height + 1);
                    rows = { first, first + random.nextInt (height - first + 1) };
                    break;
                }
                case Case::Trace::atBorders:
                    rows = col % 2 == 0 ? ColumnRows { 0, 1 + random.nextInt (height) }
                                        : ColumnRows { random.nextInt (height), height };
                    break;
                case Case::Trace::flat: rows = { height / 2, height / 2 + 1 }; break;
                case Case::Trace::none:
                {
                    const int at = random.nextInt (height + 1);
                    rows = { at, at };
                    break;
                }
            }
            edgeRows.push_back (rows);
            edgeStart.push_back ((int) edges.size());
            for (int row = rows.first; row < rows.end; ++row)
                edges.push_back (randomPixel (random, random.nextInt (256)).getNativeARGB());

            switch (c.changes)
            {
                case Case::Changes::some:
                {
                    const int first = random.nextInt (height + 1);
                    mayHaveChanged.push_back (random.nextInt (4) == 0
                                                  ? ColumnRows {}
                                                  : ColumnRows { first, first + random.nextInt (height - first + 1) });
                    break;
                }
                case Case::Changes::all: mayHaveChanged.push_back ({ 0, height }); break;
                case Case::Changes::edges: mayHaveChanged.push_back (rows); break;
            }
        }
        edges.push_back (0); // never read; keeps the data pointer valid without edge rows

        for (int i = 0; i < stride * height; ++i)
        {
            background.emplace_back();
            background.back().set (randomPixel (random, 255));
            frame.emplace_back();
            frame.back().set (randomPixel (random, 255));
            overlay.emplace_back (0, 0, 0, 0);
        }
        for (int row = 0; row < height; ++row)
        {
            auto* line = overlay.data() + row * stride;
            if (c.overlay == Case::Overlay::dense)
            {
                for (int x = 0; x < stride; ++x)
                {
                    const int pick = random.nextInt (3);
                    line[x] = randomPixel (random, pick == 0 ? 0 : pick == 1 ? 255 : random.nextInt (256));
                }
            }
            else if (c.overlay == Case::Overlay::spans && random.nextBool())
            {
                const int first = random.nextInt (stride);
                const int end = first + 1 + random.nextInt (stride - first);
                for (int x = first; x < end; ++x)
                    line[x] = randomPixel (random, 1 + random.nextInt (255));
            }
        }
    }

    juce::PixelARGB tracePixel (int col, int row) const
    {
        const auto rows = edgeRows[(size_t) col];
        if (row < rows.first)
            return juce::PixelARGB (0, 0, 0, 0);
        if (row >= rows.end)
            return solid;
        const auto word = edges[(size_t) (edgeStart[(size_t) col] + row - rows.first)]; // native ARGB
        return juce::PixelARGB ((juce::uint8) (word >> 24), (juce::uint8) (word >> 16), (juce::uint8) (word >> 8),
                                (juce::uint8) word);
    }

    /** Each row some column of a strip may have changed in, composed pixel by pixel in
        all eight columns of the strip. */
    void composePlainly()
    {
        for (int c0 = 0; c0 < columns; c0 += FrameStrips::columnsPerStrip)
        {
            ColumnRows span;
            for (int col = c0; col < c0 + FrameStrips::columnsPerStrip; ++col)
                span = span.getUnion (mayHaveChanged[(size_t) col]);
            for (int col = c0; col < c0 + FrameStrips::columnsPerStrip; ++col)
                for (int row = span.first; row < span.end; ++row)
                {
                    auto pixel = background[(size_t) (row * stride + col)];
                    const auto trace = tracePixel (col, row);
                    if (trace.getAlpha() != 0)
                        pixel.blend (trace);
                    const auto top = overlay[(size_t) (row * stride + col)];
                    if (top.getAlpha() != 0)
                        pixel.blend (top);
                    frame[(size_t) (row * stride + col)] = pixel;
                }
        }
    }

    void composeInStrips()
    {
        const FrameStrips::Planes planes { reinterpret_cast<std::uint8_t*> (frame.data()),
                                           reinterpret_cast<const std::uint8_t*> (background.data()),
                                           reinterpret_cast<const std::uint8_t*> (overlay.data()),
                                           (std::ptrdiff_t) (stride * 3),
                                           (std::ptrdiff_t) (stride * 3),
                                           (std::ptrdiff_t) (stride * 4) };
        const FrameStrips::Columns traces { edgeRows.data(), edgeStart.data(), edges.data(), solid.getNativeARGB(),
                                            mayHaveChanged.data() };
        FrameStrips::compose (planes, traces, columns);
    }
};

class FrameStripsCompose : public ::testing::TestWithParam<Case>
{
};

TEST_P (FrameStripsCompose, EveryRowAsThePlainComposition)
{
    if (t618::dsp::simd::detected() == t618::dsp::simd::Level::sse2)
        GTEST_SKIP() << "the strips need AVX2";
    Scene plain (GetParam()), strips (GetParam());
    static_assert (sizeof (juce::PixelRGB) == 3, "RGB pixels side by side");
    plain.composePlainly();
    strips.composeInStrips();
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < plain.stride; ++x)
        {
            const auto i = (size_t) (row * plain.stride + x);
            ASSERT_EQ (strips.frame[i].getNativeARGB(), plain.frame[i].getNativeARGB()) << x << ", " << row;
        }
}

INSTANTIATE_TEST_SUITE_P (
    Cases, FrameStripsCompose,
    ::testing::Values (
        Case { "noise_spans", 9, 5, Case::Trace::noise, Case::Overlay::spans, Case::Changes::some, 1 },
        Case { "noise_dense", 4, 3, Case::Trace::noise, Case::Overlay::dense, Case::Changes::all, 2 },
        Case { "noise_clear", 5, 0, Case::Trace::noise, Case::Overlay::clear, Case::Changes::edges, 3 },
        Case { "borders_spans", 6, 7, Case::Trace::atBorders, Case::Overlay::spans, Case::Changes::all, 4 },
        Case { "borders_dense", 3, 1, Case::Trace::atBorders, Case::Overlay::dense, Case::Changes::some, 5 },
        Case { "flat_spans", 4, 2, Case::Trace::flat, Case::Overlay::spans, Case::Changes::all, 6 },
        Case { "flat_clear", 2, 6, Case::Trace::flat, Case::Overlay::clear, Case::Changes::some, 7 },
        Case { "none_spans", 5, 3, Case::Trace::none, Case::Overlay::spans, Case::Changes::all, 8 },
        Case { "none_dense", 1, 0, Case::Trace::none, Case::Overlay::dense, Case::Changes::some, 9 },
        Case { "noise_spans_many", 40, 1, Case::Trace::noise, Case::Overlay::spans, Case::Changes::some, 10 }),
    [] (const ::testing::TestParamInfo<Case>& param) { return std::string (param.param.name); });
} // namespace
