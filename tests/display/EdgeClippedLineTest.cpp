// The clipping of the drawn curves at the plot's edges: segments keep their slope up
// to the edge and run along it outside.

#include <gtest/gtest.h>

#include "display/EdgeClippedLine.h"

#include <vector>

using t618::gui::EdgeClippedLine;

namespace
{
using Points = std::vector<juce::Point<float>>;

// in holds the points fed to the line; out holds all points the path must then contain, the
// starting one included.
struct ClipCase
{
    const char* name;
    Points in, out;
};

void PrintTo (const ClipCase& c, std::ostream* os)
{
    *os << c.name;
}

class EdgeClipping : public ::testing::TestWithParam<ClipCase>
{
};

// Rows 0 to 100 are inside.
TEST_P (EdgeClipping, SegmentsAreCutWhereTheyCrossAnEdge)
{
    juce::Path path;
    EdgeClippedLine line (path, 0.0f, 100.0f);
    for (auto p : GetParam().in)
        line.add (p.x, p.y);

    // A move and a line both keep their end point in x1 and y1, so one read serves the path's
    // start and its segments alike.
    Points drawn;
    for (juce::Path::Iterator it (path); it.next();)
        drawn.emplace_back (it.x1, it.y1);
    // The loop below indexes both lists with one counter, so a differing count has to end the test
    // here.
    ASSERT_EQ (drawn.size(), GetParam().out.size());
    for (size_t i = 0; i < drawn.size(); ++i)
    {
        EXPECT_FLOAT_EQ (drawn[i].x, GetParam().out[i].x) << i;
        EXPECT_FLOAT_EQ (drawn[i].y, GetParam().out[i].y) << i;
    }
}

// OutThroughTheBottom falls 80 rows over 10 columns and meets row 100 after 40 of them, at x = 5,
// then runs along the edge to x = 10. A point exactly on an edge, as in TouchingTheEdge, adds no
// crossing point.
INSTANTIATE_TEST_SUITE_P (
    Table, EdgeClipping,
    ::testing::Values (
        ClipCase { "Inside", { { 0, 10 }, { 10, 90 } }, { { 0, 10 }, { 10, 90 } } },
        ClipCase { "OutThroughTheBottom", { { 0, 60 }, { 10, 140 } }, { { 0, 60 }, { 5, 100 }, { 10, 100 } } },
        ClipCase { "BackInThroughTheTop", { { 0, -20 }, { 10, 20 } }, { { 0, 0 }, { 5, 0 }, { 10, 20 } } },
        ClipCase {
            "AcrossTheWholeBand", { { 0, -50 }, { 10, 150 } }, { { 0, 0 }, { 2.5f, 0 }, { 7.5f, 100 }, { 10, 100 } } },
        ClipCase { "UpAcrossTheWholeBand",
                   { { 0, 150 }, { 10, -50 } },
                   { { 0, 100 }, { 2.5f, 100 }, { 7.5f, 0 }, { 10, 0 } } },
        ClipCase { "OutsideAlongTheEdge", { { 0, 120 }, { 10, 300 } }, { { 0, 100 }, { 10, 100 } } },
        ClipCase { "TouchingTheEdge", { { 0, 50 }, { 10, 100 }, { 20, 50 } }, { { 0, 50 }, { 10, 100 }, { 20, 50 } } }),
    [] (const auto& param) { return std::string (param.param.name); });
} // namespace
