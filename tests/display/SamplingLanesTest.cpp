// A trace's samples across the pixel columns come out bit for bit the same from the
// SSE2 build and the AVX2 one, and each column's span of rows holds them, over lines of every kind a spectrum makes: points
// many to a column, one every few columns, columns with several points at one x,
// lines that start late or end early, and steep ones.

#include <gtest/gtest.h>

#include "display/SamplingLanes.h"
#include "dsp/SimdDispatch.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using t618::gui::TraceSamples;
using namespace t618::gui::tracesampling;

namespace
{
constexpr int width = 300, height = 200;

struct Shape
{
    const char* name;
    float firstX, lastX; // where the line's points begin and end
    float step;          // between points' x
    float rise;          // the most a point moves from the last
    int pointsAtOneX;    // points that share each x (1: none share)
};

std::vector<Station> stationsOf (const Shape& shape, juce::Random& random)
{
    std::vector<Station> stations;
    float y = 0.5f * height;
    for (float x = shape.firstX; x <= shape.lastX; x += shape.step)
    {
        Station s { x, y, y, y, y };
        for (int i = 0; i < shape.pointsAtOneX; ++i)
        {
            y += shape.rise * (2.0f * random.nextFloat() - 1.0f);
            s.top = std::min (s.top, y);
            s.bottom = std::max (s.bottom, y);
            s.last = y;
        }
        stations.push_back (s);
    }
    return stations;
}

class SamplingLanesShape : public ::testing::TestWithParam<Shape>
{
};

TEST_P (SamplingLanesShape, EveryWaySamplesAlike)
{
    if (t618::dsp::simd::detected() == t618::dsp::simd::Level::sse2)
        GTEST_SKIP() << "the second way needs AVX2";
    juce::Random random (63);
    for (int round = 0; round < 20; ++round)
    {
        const auto stations = stationsOf (GetParam(), random);
        for (const float halfWidth : { 0.5f, 0.75f, 1.0f })
        {
            const Line line { stations.data(), stations.size(), halfWidth, 2.0f * height };
            std::vector<TraceSamples> plain (width), wide (width);
            std::vector<Span> plainSpans (width), wideSpans (width);
            sampleColumns<xsimd::sse2> (line, plain.data(), plainSpans.data(), width);
            sampleColumnsAvx2 (line, wide.data(), wideSpans.data(), width);
            for (int c = 0; c < width; ++c)
            {
                ASSERT_EQ (std::memcmp (&plain[(size_t) c], &wide[(size_t) c], sizeof (TraceSamples)), 0)
                    << "round " << round << ", column " << c;
                ASSERT_EQ (std::memcmp (&plainSpans[(size_t) c], &wideSpans[(size_t) c], sizeof (Span)), 0)
                    << "round " << round << ", column " << c;
                // The span: from the highest of the places' edges and lines rounded down to
                // the lowest rounded up.
                const auto& s = plain[(size_t) c];
                float high = s.area[0], low = s.area[0];
                for (int k = 0; k < TraceSamples::places; ++k)
                {
                    high = std::min ({ high, s.area[k], s.lineTop[k] });
                    low = std::max ({ low, s.area[k], s.lineBottom[k] });
                }
                ASSERT_EQ (plainSpans[(size_t) c].first, (int) std::floor (high))
                    << "round " << round << ", column " << c;
                ASSERT_EQ (plainSpans[(size_t) c].end, (int) std::ceil (low)) << "round " << round << ", column " << c;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Lines, SamplingLanesShape,
                          ::testing::Values (Shape { "ManyToAColumn", 0.0f, 300.0f, 0.13f, 3.0f, 1 },
                                             Shape { "OneEveryFewColumns", 0.0f, 300.0f, 6.7f, 20.0f, 1 },
                                             Shape { "SeveralAtOneX", 0.0f, 300.0f, 1.0f, 4.0f, 3 },
                                             Shape { "StartingLateEndingEarly", 37.3f, 211.6f, 0.9f, 5.0f, 2 },
                                             Shape { "Steep", 0.0f, 300.0f, 2.5f, 60.0f, 1 }),
                          [] (const ::testing::TestParamInfo<Shape>& param) { return std::string (param.param.name); });
} // namespace
