// The analyser's column shader, four rows or eight at a time in vector lanes, gives
// exactly the pixels of the arithmetic one row at a time: each trace's area and line
// share of a pixel measured at the column's places and averaged, and the traces'
// fills and lines laid over one another in turn.

#include <gtest/gtest.h>

#include "display/ColumnShader.h"
#include "dsp/SimdDispatch.h"

#include <algorithm>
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
} // namespace

TEST (ColumnShader, EveryWayGivesThePixelsOfOneRowAtATime)
{
    using Shade = void (*) (const ColumnShader::Layer*, int, int, int, juce::PixelARGB*) noexcept;
    std::vector<std::pair<const char*, Shade>> ways { { "four", &ColumnShader::shadeFour },
                                                      { "chosen", &ColumnShader::shade } };
    if (t618::dsp::simd::detected() >= t618::dsp::simd::Level::avx2)
        ways.push_back ({ "eight", &ColumnShader::shadeEight });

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
            auto colour = [&]
            {
                return juce::Colour ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                     (juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256));
            };
            layers.push_back ({ traceSamples.data(), Ink::of (colour()), Ink::of (colour()) });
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
