#include "display/TraceColumns.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace t618::gui
{
namespace
{
constexpr int maxTraces = 4;
constexpr float lineHalfWidth = 0.5f;    // units: the line is 1 unit wide
constexpr float areaBottomFactor = 2.0f; // the area closes this many heights down, far out of sight

/** A colour with its alpha, premultiplied, as floats: one "over" step per layer. */
struct Ink
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    static Ink of (juce::Colour c) noexcept
    {
        const float a = c.getFloatAlpha();
        return { c.getFloatRed() * a, c.getFloatGreen() * a, c.getFloatBlue() * a, a };
    }

    void over (const Ink& top, float coverage) noexcept
    {
        const float keep = 1.0f - top.a * coverage;
        r = top.r * coverage + r * keep;
        g = top.g * coverage + g * keep;
        b = top.b * coverage + b * keep;
        a = top.a * coverage + a * keep;
    }

    juce::PixelARGB toPixel() const noexcept
    {
        auto level = [] (float v) { return (juce::uint8) juce::jlimit (0, 255, (int) (v * 255.0f + 0.5f)); };
        return juce::PixelARGB (level (a), level (r), level (g), level (b));
    }
};
/** The rows between a top and a bottom (pixels, top above). */
struct Span
{
    float top = 0.0f, bottom = 0.0f;

    void include (float t, float b) noexcept
    {
        top = std::min (top, t);
        bottom = std::max (bottom, b);
    }
};
} // namespace

TraceColumns::ColumnRows TraceColumns::ColumnRows::getUnion (ColumnRows other) const noexcept
{
    if (isEmpty())
        return other;
    if (other.isEmpty())
        return *this;
    return { std::min (first, other.first), std::max (end, other.end) };
}

void TraceColumns::collectStations (const juce::Path& line, float p)
{
    stations.clear();
    for (juce::Path::Iterator it (line); it.next();)
    {
        if (it.elementType != juce::Path::Iterator::startNewSubPath && it.elementType != juce::Path::Iterator::lineTo)
            continue;
        const float x = it.x1 * p, y = it.y1 * p;
        if (! stations.empty() && stations.back().x == x)
        {
            auto& s = stations.back();
            s.top = std::min (s.top, y);
            s.bottom = std::max (s.bottom, y);
            s.last = y;
        }
        else
        {
            stations.push_back ({ x, y, y, y, y });
        }
    }
}

void TraceColumns::sampleTrace (Sample* out, int width, int height, float p) const
{
    const float halfWidth = lineHalfWidth * p;
    const auto areaBottom = areaBottomFactor * (float) height;
    const size_t n = stations.size();
    size_t i = 0;
    for (int c = 0; c < width; ++c)
    {
        for (int k = 0; k < samplesPerColumn; ++k)
        {
            const float x = (float) c + ((float) k + 0.5f) / (float) samplesPerColumn;
            while (i + 1 < n && stations[i + 1].x <= x)
                ++i;
            const auto& a = stations[i];
            auto& s = out[c * samplesPerColumn + k];
            if (x < a.x)
            {
                s = { areaBottom, areaBottom, areaBottom }; // left of the line: nothing
                continue;
            }
            // The line's points at a's x span [top, bottom]; its 1-unit width reaches half
            // a unit to each side of them.
            const bool nearA = x - a.x < halfWidth;
            if (i + 1 < n)
            {
                const auto& b = stations[i + 1];
                const float slope = (b.first - a.last) / (b.x - a.x);
                const float y = a.last + slope * (x - a.x);
                // The vertical extent of a line of that width and slope, kept within its ends.
                const float reach = halfWidth * std::sqrt (1.0f + slope * slope);
                float top = std::max (y - reach, std::min (a.last, b.first) - halfWidth);
                float bottom = std::min (y + reach, std::max (a.last, b.first) + halfWidth);
                if (nearA)
                    top = std::min (top, a.top), bottom = std::max (bottom, a.bottom);
                if (b.x - x < halfWidth)
                    top = std::min (top, b.top), bottom = std::max (bottom, b.bottom);
                s = { y, top, bottom };
            }
            else
            {
                // Past the last point the area closes down to the far bottom-right corner.
                const float endX = (float) width;
                const float y = endX > a.x ? a.last + (areaBottom - a.last) * (x - a.x) / (endX - a.x) : a.last;
                s = nearA ? Sample { y, a.top, a.bottom } : Sample { y, y, y };
            }
        }
    }
}

bool TraceColumns::render (juce::Image& target, float p, const Trace* traces, int count)
{
    const int w = target.getWidth(), h = target.getHeight();
    if (w <= 0 || h <= 0)
        return false;

    std::array<Ink, maxTraces> fills, strokes;
    std::array<const Sample*, maxTraces> sampled {};
    int shown = 0;
    samples.resize ((size_t) (maxTraces * w * samplesPerColumn));
    for (int t = 0; t < std::min (count, maxTraces); ++t)
    {
        if (traces[t].line == nullptr || traces[t].line->isEmpty())
            continue;
        collectStations (*traces[t].line, p);
        auto* out = samples.data() + shown * w * samplesPerColumn;
        sampleTrace (out, w, h, p);
        sampled[(size_t) shown] = out;
        fills[(size_t) shown] = Ink::of (traces[t].fill);
        strokes[(size_t) shown] = Ink::of (traces[t].stroke);
        ++shown;
    }

    // Below every edge all areas cover the pixel whole: one colour.
    Ink solid;
    for (int t = 0; t < shown; ++t)
        solid.over (fills[(size_t) t], 1.0f);
    const auto solidPixel = solid.toPixel();

    // The image still holds the last render when it is the same one with the same flat
    // fill: then only the rows that were edges, or become them, are written.
    const bool incremental = target.getPixelData() == lastTarget && w == lastWidth && h == lastHeight
                             && solidPixel.getNativeARGB() == lastSolid;
    lastTarget = target.getPixelData();
    lastWidth = w;
    lastHeight = h;
    lastSolid = solidPixel.getNativeARGB();
    previousRows.swap (columnRows);
    columnRows.resize ((size_t) w);
    juce::Image::BitmapData data (target, juce::Image::BitmapData::writeOnly);
    auto pixel = [&data] (int x, int y) { return reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y)); };

    for (int c = 0; c < w; ++c)
    {
        // Per trace, the rows its area's edge and its line touch in this column.
        std::array<Span, maxTraces> areas, lines, solidLines;
        float high = (float) h, low = 0.0f;
        for (int t = 0; t < shown; ++t)
        {
            const Sample* s = sampled[(size_t) t] + c * samplesPerColumn;
            Span area { s[0].area, s[0].area }, line { s[0].lineTop, s[0].lineBottom };
            Span solidLine = line; // the rows the line covers at every place across the column
            for (int k = 1; k < samplesPerColumn; ++k)
            {
                area.include (s[k].area, s[k].area);
                line.include (s[k].lineTop, s[k].lineBottom);
                solidLine.top = std::max (solidLine.top, s[k].lineTop);
                solidLine.bottom = std::min (solidLine.bottom, s[k].lineBottom);
            }
            areas[(size_t) t] = area;
            lines[(size_t) t] = line;
            solidLines[(size_t) t] = solidLine;
            high = std::min ({ high, area.top, line.top });
            low = std::max ({ low, area.bottom, line.bottom });
        }
        const int first = juce::jlimit (0, h, (int) std::floor (high));
        const int solidRow = shown == 0 ? h : juce::jlimit (first, h, (int) std::ceil (low));
        columnRows[(size_t) c] = { first, solidRow };

        // The edges: each pixel's share of every area and line, layered in order. Runs
        // of rows with the same shares (down a steep line) make the same pixel.
        std::array<float, 2 * maxTraces> shares {}, lastShares {};
        juce::PixelARGB lastPixel;
        bool haveLast = false;
        for (int row = first; row < solidRow; ++row)
        {
            const auto y0 = (float) row, y1 = y0 + 1.0f;
            for (int t = 0; t < shown; ++t)
            {
                const Sample* s = sampled[(size_t) t] + c * samplesPerColumn;
                const auto& area = areas[(size_t) t];
                float areaShare = 0.0f;
                if (y0 >= area.bottom)
                    areaShare = 1.0f;
                else if (y1 > area.top)
                {
                    for (int k = 0; k < samplesPerColumn; ++k)
                        areaShare += juce::jlimit (0.0f, 1.0f, y1 - s[k].area);
                    areaShare /= (float) samplesPerColumn;
                }
                shares[(size_t) (2 * t)] = areaShare;

                const auto& line = lines[(size_t) t];
                const auto& solidLine = solidLines[(size_t) t];
                float lineShare = 0.0f;
                if (y0 >= solidLine.top && y1 <= solidLine.bottom)
                {
                    lineShare = 1.0f;
                }
                else if (y1 > line.top && y0 < line.bottom)
                {
                    for (int k = 0; k < samplesPerColumn; ++k)
                        lineShare += std::max (0.0f, std::min (y1, s[k].lineBottom) - std::max (y0, s[k].lineTop));
                    lineShare /= (float) samplesPerColumn;
                }
                shares[(size_t) (2 * t + 1)] = lineShare;
            }
            if (! haveLast || shares != lastShares)
            {
                Ink ink;
                for (int t = 0; t < shown; ++t)
                {
                    ink.over (fills[(size_t) t], shares[(size_t) (2 * t)]);
                    ink.over (strokes[(size_t) t], shares[(size_t) (2 * t + 1)]);
                }
                lastPixel = ink.toPixel();
                lastShares = shares;
                haveLast = true;
            }
            *pixel (c, row) = lastPixel;
        }
    }

    // Above the edges nothing, below them the one colour.
    const juce::PixelARGB clear (0, 0, 0, 0);
    if (incremental)
    {
        for (int c = 0; c < w; ++c)
        {
            const auto before = previousRows[(size_t) c], now = columnRows[(size_t) c];
            for (int row = before.first; row < now.first; ++row)
                *pixel (c, row) = clear;
            for (int row = now.end; row < before.end; ++row)
                *pixel (c, row) = solidPixel;
        }
        return true;
    }
    // Row by row, as memory lies.
    for (int row = 0; row < h; ++row)
    {
        auto* line = pixel (0, row);
        for (int c = 0; c < w; ++c)
        {
            const auto rows = columnRows[(size_t) c];
            if (row < rows.first)
                line[c] = clear;
            else if (row >= rows.end)
                line[c] = solidPixel;
        }
    }
    return false;
}
} // namespace t618::gui
