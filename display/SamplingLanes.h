#pragma once

#include "display/TraceInk.h"
#include "display/TraceSampling.h"

#include <xsimd/xsimd.hpp>

#include <cstddef>
#include <cstdint>

// TraceColumns' sampling of one trace across the pixel columns, a column's places
// side by side in the lanes of a four-float xsimd batch of architecture A: included
// by TraceColumns.cpp (SSE2) and TraceSamplingAvx2.cpp (the same four lanes in AVX2's
// encoding), each instantiating it for its own architecture only. Every step is the
// same in both, so they give the same samples bit for bit; nothing inline outside
// this file's unnamed namespace is called, so no copy compiled for AVX2 can stand in
// for the SSE2 build's.
namespace t618::gui::tracesampling
{
namespace
{
/** std::min and std::max, step for step, as this file's own (an inline function
    shared with other files could be taken from the AVX2 build for theirs). */
inline float lesser (float a, float b) noexcept
{
    return b < a ? b : a;
}

inline float greater (float a, float b) noexcept
{
    return a < b ? b : a;
}

/** TraceSamples::set, as this file's own. */
inline void place (TraceSamples& samples, int k, TraceSample s) noexcept
{
    samples.area[k] = s.area;
    samples.lineTop[k] = s.lineTop;
    samples.lineBottom[k] = s.lineBottom;
}

/** std::floor and std::ceil to an int for the finite rows a trace can reach: the
    same numbers without the library's rounding, which x86-64 has no instruction for
    before SSE4.1. */
inline int floorToInt (float v) noexcept
{
    const int t = (int) v;
    return (float) t > v ? t - 1 : t;
}

inline int ceilToInt (float v) noexcept
{
    const int t = (int) v;
    return (float) t < v ? t + 1 : t;
}
} // namespace

/** Samples the line across columns [0, width), and the span of each column's samples. */
template <typename A>
void sampleColumns (const Line& line, TraceSamples* out, Span* spanOut, int width) noexcept
{
    /** A column's places side by side, one to a lane. */
    using Places = xsimd::batch<float, A>;
    constexpr int samplesPerColumn = TraceSamples::places;
    static_assert (Places::size == (std::size_t) samplesPerColumn, "one lane a place");
    const auto* stations = line.stations;
    const std::size_t n = line.count;
    const float halfWidth = line.halfWidth, areaBottom = line.areaBottom;
    std::size_t i = 0;
    // The line between stations i and i + 1, worked out once for all the places it
    // passes: where the points are dense every column's places lie on one segment.
    std::size_t segment = n;
    float slope = 0.0f, reach = 0.0f, lowest = 0.0f, highest = 0.0f;
    auto takeSegment = [&]
    {
        if (segment == i)
            return;
        // The vertical extent of a line of that width and slope, kept within its ends.
        const auto &a = stations[i], &b = stations[i + 1];
        segment = i;
        slope = (b.first - a.last) / (b.x - a.x);
        reach = halfWidth * __builtin_sqrtf (1.0f + slope * slope);
        lowest = lesser (a.last, b.first) - halfWidth;
        highest = greater (a.last, b.first) + halfWidth;
    };
    alignas (16) float offsets[samplesPerColumn]; // each place's x in its column
    for (int k = 0; k < samplesPerColumn; ++k)
        offsets[k] = ((float) k + 0.5f) / (float) samplesPerColumn;
    const auto placeOffsets = Places::load_aligned (offsets);
    for (int c = 0; c < width; ++c)
    {
        const float firstX = (float) c + offsets[0];
        while (i + 1 < n && stations[i + 1].x <= firstX)
            ++i;
        if (i + 1 < n && firstX >= stations[i].x && stations[i + 1].x > (float) c + offsets[samplesPerColumn - 1])
        {
            // Every place of the column on one segment (most are: the points are a few
            // a column at most): all four at once, each lane taking the steps of the
            // places below. greater (u, v) is xsimd::max (v, u) lane by lane, and
            // lesser (u, v) xsimd::min (v, u), down to which of two equal values
            // comes out.
            takeSegment();
            const auto &a = stations[i], &b = stations[i + 1];
            const auto x = Places ((float) c) + placeOffsets;
            const auto fromA = x - Places (a.x);
            const auto y = Places (a.last) + Places (slope) * fromA;
            auto top = xsimd::max (Places (lowest), y - Places (reach));
            auto bottom = xsimd::min (Places (highest), y + Places (reach));
            const auto nearA = fromA < Places (halfWidth);
            top = xsimd::select (nearA, xsimd::min (Places (a.top), top), top);
            bottom = xsimd::select (nearA, xsimd::max (Places (a.bottom), bottom), bottom);
            const auto nearB = Places (b.x) - x < Places (halfWidth);
            top = xsimd::select (nearB, xsimd::min (Places (b.top), top), top);
            bottom = xsimd::select (nearB, xsimd::max (Places (b.bottom), bottom), bottom);
            y.store_aligned (out[c].area);
            top.store_aligned (out[c].lineTop);
            bottom.store_aligned (out[c].lineBottom);
            // The span: the highest and the lowest of the places' edges and lines, taken
            // pairwise across the lanes (the lowest of a set is the same whatever the order).
            auto high = xsimd::min (top, y), low = xsimd::max (bottom, y);
            high = xsimd::min (xsimd::zip_lo (high, high), xsimd::zip_hi (high, high)); // 0 with 2, 1 with 3
            low = xsimd::max (xsimd::zip_lo (low, low), xsimd::zip_hi (low, low));
            high = xsimd::min (high, xsimd::zip_hi (high, high)); // then the two in lane 0
            low = xsimd::max (low, xsimd::zip_hi (low, low));
            // Rounded as floorToInt and ceilToInt round, lane by lane.
            alignas (16) std::int32_t firsts[samplesPerColumn], ends[samplesPerColumn];
            xsimd::to_int (xsimd::floor (high)).store_aligned (firsts);
            xsimd::to_int (xsimd::ceil (low)).store_aligned (ends);
            spanOut[c] = { firsts[0], ends[0] };
            continue;
        }
        for (int k = 0; k < samplesPerColumn; ++k)
        {
            const float x = (float) c + offsets[k];
            while (i + 1 < n && stations[i + 1].x <= x)
                ++i;
            const auto& a = stations[i];
            if (x < a.x)
            {
                place (out[c], k, { areaBottom, areaBottom, areaBottom }); // left of the line: nothing
                continue;
            }
            // The line's points at a's x span [top, bottom]; its 1-unit width reaches half
            // a unit to each side of them.
            const bool nearA = x - a.x < halfWidth;
            if (i + 1 < n)
            {
                const auto& b = stations[i + 1];
                takeSegment();
                const float y = a.last + slope * (x - a.x);
                float top = greater (y - reach, lowest);
                float bottom = lesser (y + reach, highest);
                if (nearA)
                    top = lesser (top, a.top), bottom = greater (bottom, a.bottom);
                if (b.x - x < halfWidth)
                    top = lesser (top, b.top), bottom = greater (bottom, b.bottom);
                place (out[c], k, { y, top, bottom });
            }
            else
            {
                // Past the last point the area closes down to the far bottom-right corner.
                const float endX = (float) width;
                const float y = endX > a.x ? a.last + (areaBottom - a.last) * (x - a.x) / (endX - a.x) : a.last;
                place (out[c], k, nearA ? TraceSample { y, a.top, a.bottom } : TraceSample { y, y, y });
            }
        }
        // The span of the places worked out one by one.
        const auto& placed = out[c];
        float high = lesser (placed.area[0], placed.lineTop[0]), low = greater (placed.area[0], placed.lineBottom[0]);
        for (int k = 1; k < samplesPerColumn; ++k)
        {
            high = lesser (high, lesser (placed.area[k], placed.lineTop[k]));
            low = greater (low, greater (placed.area[k], placed.lineBottom[k]));
        }
        spanOut[c] = { floorToInt (high), ceilToInt (low) };
    }
}

/** sampleColumns in AVX2's encoding (TraceSamplingAvx2.cpp); call it only where
    simd::current() is AVX2 or wider. */
void sampleColumnsAvx2 (const Line& line, TraceSamples* out, Span* spanOut, int width) noexcept;
} // namespace t618::gui::tracesampling
