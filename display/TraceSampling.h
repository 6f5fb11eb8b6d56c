#pragma once

#include <cstddef>

namespace t618::gui::tracesampling
{
/** The points of a line at one x: what a column kept. */
struct Station
{
    float x = 0.0f, first = 0.0f, top = 0.0f, bottom = 0.0f, last = 0.0f;
};

/** The rows [first, end) a trace's area edge and line reach in one column, from the
    highest to the lowest of its places (pixels, top above), the first rounded down
    and the end up. */
struct Span
{
    int first = 0, end = 0;
};

/** A line's stations, how wide its line is (pixels) and where its area closes far
    below the image. */
struct Line
{
    const Station* stations = nullptr;
    std::size_t count = 0;
    float halfWidth = 0.0f, areaBottom = 0.0f;
};

} // namespace t618::gui::tracesampling
