// The analyser's column shader, four rows or eight at a time in vector lanes, gives
// exactly the pixels of the arithmetic one row at a time: each trace's area and line
// share of a pixel measured at the column's places and averaged, and the traces'
// fills and lines laid over one another in turn.

#include <gtest/gtest.h>

#include "display/ColumnShader.h"
#include "dsp/SimdDispatch.h"

#include <algorithm>
#include <cmath>
#include <vector>

using t618::gui::ColumnShader;
using t618::gui::Ink;
using t618::gui::TraceSample;

namespace
{
/** One row's pixel worked out alone, in scalar arithmetic. */
juce::PixelARGB shadedAlone (const std::vector<ColumnShader::Layer>& layers, int row)
{
    const auto top = (float) row, bottom = (float) (row + 1);
    Ink ink;
    for (const auto& layer : layers)
    {
        float area = 0.0f, line = 0.0f;
        for (int k = 0; k < ColumnShader::places; ++k)
        {
            const auto& s = layer.samples[k];
            area += std::min (std::max (bottom - s.area, 0.0f), 1.0f);
            line += std::max (0.0f, std::min (bottom, s.lineBottom) - std::max (top, s.lineTop));
        }
        ink.over (layer.fill, area / (float) ColumnShader::places);
        ink.over (layer.stroke, line / (float) ColumnShader::places);
    }
    return ink.toPixel();
}

/** A colour of any alpha. */
Ink randomInk (juce::Random& random)
{
    return Ink::of (juce::Colour ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                  (juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256)));
}

using Shade = void (*) (const ColumnShader::Layer*, int, int, int, juce::PixelARGB*) noexcept;

/** Every way of shading this processor can run, by name. */
std::vector<std::pair<const char*, Shade>> everyWay()
{
    std::vector<std::pair<const char*, Shade>> ways { { "four", &ColumnShader::shadeFour },
                                                      { "chosen", &ColumnShader::shade } };
    if (t618::dsp::simd::detected() >= t618::dsp::simd::Level::avx2)
        ways.push_back ({ "eight", &ColumnShader::shadeEight });
    return ways;
}
} // namespace

TEST (ColumnShader, EveryWayGivesThePixelsOfOneRowAtATime)
{
    const auto ways = everyWay();

    juce::Random random (618);
    for (int round = 0; round < 200; ++round)
    {
        // One to four traces around rows 20 to 40: lines a pixel or so wide, areas
        // spread across the column as the dense end of a spectrum spreads them, and
        // colours of any alpha.
        const int count = 1 + random.nextInt (4);
        std::vector<std::vector<TraceSample>> samples ((size_t) count);
        std::vector<ColumnShader::Layer> layers;
        for (auto& traceSamples : samples)
        {
            for (int k = 0; k < ColumnShader::places; ++k)
            {
                const float y = 20.0f + 20.0f * random.nextFloat();
                const float reach = 0.5f + random.nextFloat();
                traceSamples.push_back ({ y, y - reach, y + reach });
            }
            layers.push_back ({ traceSamples.data(), randomInk (random), randomInk (random) });
        }
        // Runs of every length against the lanes, starting anywhere from above the traces.
        const int from = 15 + random.nextInt (20), to = from + 1 + random.nextInt (30);
        for (const auto& [name, shade] : ways)
        {
            std::vector<juce::PixelARGB> column ((size_t) to + 1);
            const juce::PixelARGB past (1, 2, 3, 4);
            column[(size_t) to] = past;
            shade (layers.data(), count, from, to, column.data());
            for (int row = from; row < to; ++row)
                ASSERT_EQ (column[(size_t) row].getNativeARGB(), shadedAlone (layers, row).getNativeARGB())
                    << name << ", round " << round << ", row " << row;
            EXPECT_EQ (column[(size_t) to].getNativeARGB(), past.getNativeARGB()) << name << ": nothing past the rows";
        }
    }
}

TEST (ColumnShader, ATracesOwnRowsLeaveEveryPixelAsWithout)
{
    // Told the rows each trace covers in part, the shader takes the rows above them as
    // untouched and those below as its fill whole: the same pixels as the shares give,
    // over runs from well above the traces to well below, some rows one trace's alone.
    const auto ways = everyWay();

    juce::Random random (49);
    for (int round = 0; round < 200; ++round)
    {
        const int count = 1 + random.nextInt (4);
        std::vector<std::vector<TraceSample>> samples ((size_t) count);
        std::vector<ColumnShader::Layer> layers, told;
        for (auto& traceSamples : samples)
        {
            // Each trace somewhere in rows 10 to 70, a few rows tall or many.
            const float centre = 10.0f + 60.0f * random.nextFloat(), spread = 1.0f + 20.0f * random.nextFloat();
            float high = 1.0e9f, low = -1.0e9f;
            for (int k = 0; k < ColumnShader::places; ++k)
            {
                const float y = centre + spread * (random.nextFloat() - 0.5f);
                const float reach = 0.5f + random.nextFloat();
                traceSamples.push_back ({ y, y - reach, y + reach });
                high = std::min (high, y - reach);
                low = std::max (low, y + reach);
            }
            layers.push_back ({ traceSamples.data(), randomInk (random), randomInk (random) });
            auto withRows = layers.back();
            withRows.first = (int) std::floor (high);
            withRows.end = (int) std::ceil (low);
            told.push_back (withRows);
        }
        const int from = random.nextInt (12), to = 70 + random.nextInt (20);
        for (const auto& [name, shade] : ways)
        {
            std::vector<juce::PixelARGB> column ((size_t) to);
            shade (told.data(), count, from, to, column.data());
            for (int row = from; row < to; ++row)
                ASSERT_EQ (column[(size_t) row].getNativeARGB(), shadedAlone (layers, row).getNativeARGB())
                    << name << ", round " << round << ", row " << row;
        }
    }
}
