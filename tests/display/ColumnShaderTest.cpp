// The analyser's column shader, four rows or eight at a time in vector lanes, gives
// exactly the pixels of the arithmetic one row at a time: each trace's area and line
// share of a pixel measured at the column's places and averaged, and the traces'
// fills and lines laid over one another in turn.

#include <gtest/gtest.h>

#include "display/ColumnShader.h"
#include "dsp/SimdDispatch.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

using t618::gui::ColumnShader;
using t618::gui::Ink;
using t618::gui::TraceSamples;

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
            const auto& s = *layer.samples;
            area += std::min (std::max (bottom - s.area[k], 0.0f), 1.0f);
            line += std::max (0.0f, std::min (bottom, s.lineBottom[k]) - std::max (top, s.lineTop[k]));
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

/** One to four traces of random colours, each with its samples at a column's places:
    lines a pixel or so wide, each trace's area edges around a centre drawn from
    [centreLow, centreLow + centreSpan), spread over up to a spread of rows. */
struct RandomTraces
{
    std::vector<TraceSamples> samples;
    std::vector<ColumnShader::Layer> layers;

    RandomTraces (juce::Random& random, float centreLow, float centreSpan, float spreadLow, float spreadSpan)
        : samples ((size_t) (1 + random.nextInt (4)))
    {
        for (auto& traceSamples : samples)
        {
            const float centre = centreSpan > 0.0f ? centreLow + centreSpan * random.nextFloat() : centreLow;
            const float spread = spreadSpan > 0.0f ? spreadLow + spreadSpan * random.nextFloat() : spreadLow;
            for (int k = 0; k < ColumnShader::places; ++k)
            {
                const float y = centre + spread * (random.nextFloat() - 0.5f);
                const float reach = 0.5f + random.nextFloat();
                traceSamples.set (k, { y, y - reach, y + reach });
            }
            layers.push_back ({ &traceSamples, randomInk (random), randomInk (random) });
        }
    }
};

/** A layer told the rows its edges and line cover in part. */
ColumnShader::Layer withOwnRows (ColumnShader::Layer layer)
{
    float high = 1.0e9f, low = -1.0e9f;
    for (int k = 0; k < ColumnShader::places; ++k)
    {
        high = std::min ({ high, layer.samples->area[k], layer.samples->lineTop[k] });
        low = std::max ({ low, layer.samples->area[k], layer.samples->lineBottom[k] });
    }
    layer.first = (int) std::floor (high);
    layer.end = (int) std::ceil (low);
    return layer;
}

/** Every way shades the rows [from, to) of shaded as one row at a time gives them for
    layers, and writes nothing past them. */
void expectEveryWayShadesAsAlone (const std::vector<ColumnShader::Layer>& shaded,
                                  const std::vector<ColumnShader::Layer>& layers, int from, int to, int round)
{
    for (const auto& [name, shade] : everyWay())
    {
        std::vector<juce::PixelARGB> column ((size_t) to + 1);
        const juce::PixelARGB past (1, 2, 3, 4);
        column[(size_t) to] = past;
        shade (shaded.data(), (int) shaded.size(), from, to, column.data());
        for (int row = from; row < to; ++row)
            ASSERT_EQ (column[(size_t) row].getNativeARGB(), shadedAlone (layers, row).getNativeARGB())
                << name << ", round " << round << ", row " << row;
        EXPECT_EQ (column[(size_t) to].getNativeARGB(), past.getNativeARGB()) << name << ": nothing past the rows";
    }
}
} // namespace

TEST (ColumnShader, EveryWayGivesThePixelsOfOneRowAtATime)
{
    juce::Random random (618);
    for (int round = 0; round < 200; ++round)
    {
        // One to four traces around rows 20 to 40: lines a pixel or so wide, areas
        // spread across the column as the dense end of a spectrum spreads them, and
        // colours of any alpha.
        const RandomTraces traces (random, 30.0f, 0.0f, 20.0f, 0.0f);
        // Runs of every length against the lanes, starting anywhere from above the traces.
        const int from = 15 + random.nextInt (20), to = from + 1 + random.nextInt (30);
        expectEveryWayShadesAsAlone (traces.layers, traces.layers, from, to, round);
    }
}

TEST (ColumnShader, ATracesOwnRowsLeaveEveryPixelAsWithout)
{
    // Told the rows each trace covers in part, the shader takes the rows above them as
    // untouched and those below as its fill whole: the same pixels as the shares give,
    // over runs from well above the traces to well below, some rows one trace's alone.
    juce::Random random (49);
    for (int round = 0; round < 200; ++round)
    {
        // Each trace somewhere in rows 10 to 70, a few rows tall or many.
        const RandomTraces traces (random, 10.0f, 60.0f, 1.0f, 20.0f);
        std::vector<ColumnShader::Layer> told;
        for (const auto& layer : traces.layers)
            told.push_back (withOwnRows (layer));
        const int from = random.nextInt (12), to = 70 + random.nextInt (20);
        expectEveryWayShadesAsAlone (told, traces.layers, from, to, round);
    }
}

namespace
{
/** Two traces some rows apart, shaded in one pass from the first's top to the second's
    bottom: the rows between them, which a render may fill with the whole shades rather
    than shade, come out as one row at a time gives them. */
struct Gap
{
    const char* name;
    float rowsApart; // from the first trace's centre to the second's
};

std::ostream& operator<< (std::ostream& out, const Gap& g)
{
    return out << g.name;
}

class ColumnShaderAcrossAGap : public ::testing::TestWithParam<Gap>
{
};

TEST_P (ColumnShaderAcrossAGap, TheRowsBetweenTheTracesComeOutAsAlone)
{
    juce::Random random (2412);
    for (int round = 0; round < 100; ++round)
    {
        std::vector<TraceSamples> samples (2);
        std::vector<ColumnShader::Layer> layers;
        for (size_t t = 0; t < samples.size(); ++t)
        {
            const float centre = 20.0f + (float) t * GetParam().rowsApart + random.nextFloat();
            for (int k = 0; k < ColumnShader::places; ++k)
            {
                const float y = centre + 2.0f * (random.nextFloat() - 0.5f);
                const float reach = 0.5f + random.nextFloat();
                samples[t].set (k, { y, y - reach, y + reach });
            }
            layers.push_back (withOwnRows ({ &samples[t], randomInk (random), randomInk (random) }));
        }
        const int from = std::min (layers[0].first, layers[1].first), to = std::max (layers[0].end, layers[1].end);
        expectEveryWayShadesAsAlone (layers, layers, from, to, round);
    }
}

const Gap gaps[] {
    { "Overlapping", 1.0f },     { "Meeting", 3.0f },   { "OneRowApart", 4.5f },
    { "SevenRowsApart", 10.0f }, { "FarApart", 40.0f },
};

INSTANTIATE_TEST_SUITE_P (Columns, ColumnShaderAcrossAGap, ::testing::ValuesIn (gaps),
                          [] (const ::testing::TestParamInfo<Gap>& param) { return std::string (param.param.name); });
} // namespace
