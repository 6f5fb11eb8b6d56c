// Each pixel column's edge rows and the rows it may differ in from the last render,
// from the traces' spans: the SSE2 build and the AVX2 one against the rule worked out
// one column at a time, for every count of traces, drawn over a last render or not,
// with spans inside, across and beyond the image.

#include <gtest/gtest.h>

#include "common/SimdLevels.h"
#include "display/ColumnBounds.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <string>
#include <vector>

using t618::gui::ColumnRows;
using t618::gui::tracesampling::Span;
using namespace t618::gui::columnbounds;

namespace
{
// Dividing 203 by 4 or by 8 leaves 3, so the columns past the last full group are compared too.
constexpr int width = 203, height = 150; // not a whole number of any vector's lanes

struct BoundsCase
{
    const char* name;
    int traces;
    bool drawnOver;      // a last render's rows to differ from
    int lowest, highest; // where spans' rows may lie
};

/** The rule, one column at a time. */
void expectedBounds (const std::vector<std::vector<Span>>& spans, const std::vector<ColumnRows>* before,
                     std::vector<ColumnRows>& rows, std::vector<ColumnRows>& may)
{
    for (int c = 0; c < width; ++c)
    {
        // The extremes start reversed, so with no trace the rows come out as { 150, 150 }, empty
        // at the bottom edge. Spans wholly above the image leave low at 0, and those wholly below
        // leave high at 150.
        int high = height, low = 0;
        for (const auto& trace : spans)
        {
            high = std::min (high, trace[(size_t) c].first);
            low = std::max (low, trace[(size_t) c].end);
        }
        // Limiting to the image comes after the traces are joined: spans { -10, 30 } and { 20, 170
        // } join to -10 and 170, so the rows are { 0, 150 }. The end is limited from first
        // upwards, so the range can't come out reversed.
        const int first = juce::jlimit (0, height, high);
        const int end = spans.empty() ? height : juce::jlimit (first, height, low);
        rows[(size_t) c] = { first, end };
        // With no last render the column counts as drawn from top to bottom, which makes may { 0,
        // 150 }. Otherwise one range covers both: rows { 40, 60 } after { 100, 120 } give { 40,
        // 120 }, the gap between them included.
        const auto last = before != nullptr ? (*before)[(size_t) c] : ColumnRows { 0, height };
        may[(size_t) c] = { std::min (first, last.first), std::max (end, last.end) };
    }
}

using ColumnBoundsCases = ::testing::TestWithParam<BoundsCase>;

TEST_P (ColumnBoundsCases, EveryInstructionSetBoundsTheColumnsAsTheRuleDoes)
{
    const auto& param = GetParam();
    // The seed is fixed, so a failing round and column come back on the next run.
    juce::Random random (49);
    // nextInt leaves out its upper bound; the + 1 lets highest itself be drawn.
    auto row = [&] { return param.lowest + random.nextInt (param.highest - param.lowest + 1); };
    for (int round = 0; round < 10; ++round)
    {
        std::vector<std::vector<Span>> spans ((size_t) param.traces, std::vector<Span> (width));
        for (auto& trace : spans)
            for (auto& s : trace)
            {
                // Putting the two draws in order keeps first <= end; equal draws give an empty
                // span.
                const int a = row(), b = row();
                s = { std::min (a, b), std::max (a, b) };
            }
        std::vector<ColumnRows> before (width);
        for (auto& r : before)
        {
            const int a = random.nextInt (height + 1), b = random.nextInt (height + 1);
            r = { std::min (a, b), std::max (a, b) };
        }
        std::vector<ColumnRows> rows (width), may (width);
        expectedBounds (spans, param.drawnOver ? &before : nullptr, rows, may);

        // These point into spans, which must stay alive and unresized until the last level has
        // run.
        std::vector<const Span*> pointers;
        for (const auto& trace : spans)
            pointers.push_back (trace.data());
        for (const auto level : t618test::simdLevels())
        {
            SCOPED_TRACE (t618test::nameOf (level));
            // Fresh results for each level, so rows written by one can't pass for another's.
            std::vector<ColumnRows> gotRows (width), gotMay (width);
            const Columns columns {
                pointers.data(), param.traces, width, height, param.drawnOver ? before.data() : nullptr,
                gotRows.data(),  gotMay.data()
            };
            // Whatever level isn't SSE2 runs the AVX2 build, so a further level from simdLevels()
            // would need its own branch here.
            if (level == t618::dsp::simd::Level::sse2)
                boundColumns<xsimd::sse2> (columns);
            else
                boundColumnsAvx2 (columns);
            for (int c = 0; c < width; ++c)
            {
                ASSERT_EQ (gotRows[(size_t) c].first, rows[(size_t) c].first) << "round " << round << ", column " << c;
                ASSERT_EQ (gotRows[(size_t) c].end, rows[(size_t) c].end) << "round " << round << ", column " << c;
                ASSERT_EQ (gotMay[(size_t) c].first, may[(size_t) c].first) << "round " << round << ", column " << c;
                ASSERT_EQ (gotMay[(size_t) c].end, may[(size_t) c].end) << "round " << round << ", column " << c;
            }
        }
    }
}

// The row limits make the case: -40 to 190 lets spans cross both edges, -90 to -1 must give rows {
// 0, 0 }, and 151 to 240 must give { 150, 150 }.
INSTANTIATE_TEST_SUITE_P (Spans, ColumnBoundsCases,
                          ::testing::Values (BoundsCase { "NoTrace", 0, true, 0, height },
                                             BoundsCase { "OneTraceInside", 1, true, 0, height },
                                             BoundsCase { "TwoTracesAcrossTheEdges", 2, true, -40, height + 40 },
                                             BoundsCase { "TwoTracesDrawnAfresh", 2, false, -40, height + 40 },
                                             BoundsCase { "ThreeTracesAboveTheImage", 3, true, -90, -1 },
                                             BoundsCase { "FourTracesBelowTheImage", 4, true, height + 1,
                                                          height + 90 }),
                          [] (const ::testing::TestParamInfo<BoundsCase>& param)
                          { return std::string (param.param.name); });
} // namespace
