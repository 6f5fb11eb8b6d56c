// The end points of a path's segments, read as they stand from straight lines: the
// points the framework's flattening gives, for every kind of path.

#include <gtest/gtest.h>

#include "display/PathPoints.h"

#include <functional>
#include <ostream>

namespace
{
// The table's row: the name becomes the test's suffix, and the path is built by a function, so
// making it waits until the test body calls make() rather than happening while the table is
// registered.
struct PathCase
{
    const char* name;
    std::function<juce::Path()> make;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in PathCase's namespace;
// without it a failure would print the row as raw bytes.
void PrintTo (const PathCase& c, std::ostream* out)
{
    *out << c.name;
}

// A line of random heights whose x never steps back, three points to each unit: i = 1, 2, 3, 4
// give 0.25, 0.5, 1.0, 1.25. The same seed gives the same path on every run.
juce::Path trace (int points, int seed)
{
    juce::Random random (seed);
    juce::Path p;
    p.startNewSubPath (0.0f, 300.0f * random.nextFloat());
    for (int i = 1; i < points; ++i)
        p.lineTo ((float) (i / 3) + 0.25f * (float) (i % 3), 600.0f * random.nextFloat() - 10.0f);
    return p;
}

class PathPointsCases : public ::testing::TestWithParam<PathCase>
{
};

TEST_P (PathPointsCases, AreThePointsOfTheFlattening)
{
    const auto path = GetParam().make();
    // The two vectors start non-empty and of unequal length, so a collect that appended, or left
    // an old value behind, would fail the comparisons below.
    std::vector<float> xs { 1.0f, 2.0f }, ys { 3.0f }; // whatever they held before
    t618::gui::PathPoints::collect (path, 1.0f, xs, ys);
    std::vector<float> expectedX, expectedY;
    // The reference takes the same tolerance of 1.0 as collect and no transform. Each step yields
    // one segment, of which only the end point (x2, y2) is kept.
    for (juce::PathFlatteningIterator it (path, {}, 1.0f); it.next();)
    {
        expectedX.push_back (it.x2);
        expectedY.push_back (it.y2);
    }
    // Whole vectors are compared, so the count of points must agree as well as each value, with no
    // tolerance for rounding.
    EXPECT_EQ (xs, expectedX);
    EXPECT_EQ (ys, expectedY);
}

INSTANTIATE_TEST_SUITE_P (Table, PathPointsCases,
                          ::testing::Values (PathCase { "Empty", [] { return juce::Path(); } },
                                             PathCase { "AMoveAlone",
                                                        []
                                                        {
                                                            juce::Path p;
                                                            // A path that is not empty but draws no line.
                                                            p.startNewSubPath (3.0f, 4.0f);
                                                            return p;
                                                        } },
                                             PathCase { "ATraceOfStraightLines", [] { return trace (3000, 1); } },
                                             PathCase { "SeveralSubpaths",
                                                        []
                                                        {
                                                            auto p = trace (40, 2);
                                                            // The second trace starts again at x = 0 after the
                                                            // first has ended at 13 (i = 39), so x jumps back
                                                            // between subpaths.
                                                            p.addPath (trace (25, 3));
                                                            return p;
                                                        } },
                                             PathCase { "ClosedLines",
                                                        []
                                                        {
                                                            auto p = trace (30, 4);
                                                            // Closing adds a return to the start, from x = 9.5
                                                            // to 0, that no lineTo spelled out.
                                                            p.closeSubPath();
                                                            return p;
                                                        } },
                                             PathCase { "LinesThenACurve",
                                                        []
                                                        {
                                                            auto p = trace (30, 5);
                                                            // The curves come only after 29 straight lines, so a
                                                            // path that begins as plain lines must still end up
                                                            // with the flattened points of its curves.
                                                            p.cubicTo (40.0f, 10.0f, 60.0f, 300.0f, 90.0f, 20.0f);
                                                            p.quadraticTo (120.0f, 5.0f, 150.0f, 80.0f);
                                                            return p;
                                                        } },
                                             PathCase { "AnEllipse",
                                                        []
                                                        {
                                                            juce::Path p;
                                                            // Curves from the first segment on, with no leading
                                                            // run of lines.
                                                            p.addEllipse (10.0f, 20.0f, 300.0f, 120.0f);
                                                            return p;
                                                        } }),
                          [] (const ::testing::TestParamInfo<PathCase>& c) { return std::string (c.param.name); });
} // namespace
