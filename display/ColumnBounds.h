#pragma once

#include "display/ColumnRows.h"
#include "display/TraceSampling.h"

#include <xsimd/xsimd.hpp>

#include <cstddef>

// TraceColumns' first pass over the pixel columns: each column's edge rows, and the
// rows in which it may differ from the last render, from the traces' spans. Plain
// loops the compiler runs in vector lanes, for a count of traces known as they are
// compiled: included by TraceColumns.cpp (SSE2) and ColumnBoundsAvx2.cpp (AVX2), each
// instantiating them for its own architecture only. Integer minima and maxima only,
// so every build gives the same rows; nothing inline outside this file's unnamed
// namespace is called, so no copy compiled for AVX2 can stand in for the SSE2 build's.
namespace t618::gui::columnbounds
{
namespace
{
/** std::min and std::max, as this file's own. */
inline int atMost (int a, int b) noexcept
{
    return b < a ? b : a;
}

inline int atLeast (int a, int b) noexcept
{
    return a < b ? b : a;
}
} // namespace

/** The traces' spans across the columns, and where a column's rows go. */
struct Columns
{
    const tracesampling::Span* const* spans = nullptr; // per trace, its columns' spans
    int traces = 0, width = 0, height = 0;
    const ColumnRows* before = nullptr; // per column, the last render's edge rows; null when not drawn over
    ColumnRows* rows = nullptr;         // per column, its edge rows
    ColumnRows* mayDiffer = nullptr;    // per column, from the higher first edge row to the lower end
};

/** Above a column's edge rows no trace touches it, below them every area covers it
    whole: from the highest span's first row to the lowest one's end, within the image
    (all of it clear without a trace). Two columns' pixels can differ from the higher
    first edge row to the lower end; a column without edge rows still says where its
    clear part ends and its colour begins, so it counts too. Drawn over nothing, every
    row may differ. */
template <typename A, int traces>
void boundColumnsOf (const Columns& columns) noexcept
{
    const int width = columns.width, height = columns.height;
    constexpr std::size_t slots = traces > 0 ? (std::size_t) traces : 1u;
    const tracesampling::Span* spans[slots] {};
    for (int t = 0; t < traces; ++t)
        spans[t] = columns.spans[t];
    auto* rows = columns.rows;
    for (int c = 0; c < width; ++c)
    {
        int high = height, low = 0;
        for (int t = 0; t < traces; ++t)
        {
            high = atMost (high, spans[t][c].first);
            low = atLeast (low, spans[t][c].end);
        }
        const int first = atMost (atLeast (high, 0), height);
        rows[c].first = first;
        rows[c].end = traces == 0 ? height : atMost (atLeast (low, first), height);
    }
    const auto* before = columns.before;
    auto* may = columns.mayDiffer;
    if (before == nullptr)
    {
        for (int c = 0; c < width; ++c)
            may[c] = ColumnRows { 0, height };
        return;
    }
    for (int c = 0; c < width; ++c)
    {
        may[c].first = atMost (rows[c].first, before[c].first);
        may[c].end = atLeast (rows[c].end, before[c].end);
    }
}

template <typename A>
void boundColumns (const Columns& columns) noexcept
{
    switch (columns.traces)
    {
        case 0: boundColumnsOf<A, 0> (columns); break;
        case 1: boundColumnsOf<A, 1> (columns); break;
        case 2: boundColumnsOf<A, 2> (columns); break;
        case 3: boundColumnsOf<A, 3> (columns); break;
        default: boundColumnsOf<A, 4> (columns); break;
    }
}

/** boundColumns for AVX2 (ColumnBoundsAvx2.cpp); call it only where simd::current() is AVX2 or wider. */
void boundColumnsAvx2 (const Columns& columns) noexcept;
} // namespace t618::gui::columnbounds
