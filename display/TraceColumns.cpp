#include "display/TraceColumns.h"

#include "display/ColumnBounds.h"
#include "display/ColumnShader.h"
#include "display/FrameStrips.h"
#include "display/SamplingLanes.h"
#include "dsp/SimdDispatch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <type_traits>

#include <xsimd/xsimd.hpp>

namespace t618::gui
{
namespace
{
constexpr int writeStripColumns = 16;    // a cache line of pixels
constexpr int shadedGapRows = 8;         // the most rows the shader takes at once
constexpr float lineHalfWidth = 0.5f;    // units: the line is 1 unit wide
constexpr float areaBottomFactor = 2.0f; // the area closes this many heights down, far out of sight

/** An image's pixel at the traces' (0, 0) and its strides, held apart from the
    bitmap: the pixels are written as bytes, which could alias the bitmap's own
    fields, so read from them each address would be worked out again at every pixel. */
struct Plane
{
    juce::uint8* origin = nullptr;
    ptrdiff_t pixelStride = 0, lineStride = 0;

    static Plane of (const juce::Image::BitmapData& bitmap, juce::Point<int> at) noexcept
    {
        return { bitmap.data + at.x * bitmap.pixelStride + at.y * bitmap.lineStride, bitmap.pixelStride,
                 bitmap.lineStride };
    }
    juce::uint8* at (int c, int row) const noexcept { return origin + c * pixelStride + row * lineStride; }
};

/** A column's pixel at a row: clear above its edge rows, its edges (indexed by row),
    the one colour below them. */
inline juce::PixelARGB columnPixel (TraceColumns::ColumnRows rows, const juce::PixelARGB* edges, juce::PixelARGB solid,
                                    int row) noexcept
{
    return row < rows.first ? juce::PixelARGB (0, 0, 0, 0) : row >= rows.end ? solid : edges[row];
}

/** Of the rows in which a column may have changed, the first to the last whose pixel
    did: the column as drawn now and as drawn before (its edge rows and its edges,
    indexed by row), the one colour below the edges (a native ARGB word) the same in both. */
inline TraceColumns::ColumnRows rowsThatChanged (TraceColumns::ColumnRows may, TraceColumns::ColumnRows rows,
                                                 const juce::PixelARGB* edges, TraceColumns::ColumnRows before,
                                                 const juce::PixelARGB* edgesBefore, juce::uint32 solid) noexcept
{
    auto differs = [=] (int row)
    {
        const auto now = row < rows.first ? 0u : row >= rows.end ? solid : edges[row].getNativeARGB();
        return now != (row < before.first ? 0u : row >= before.end ? solid : edgesBefore[row].getNativeARGB());
    };
    int first = may.first, end = may.end;
    while (first < end && ! differs (first))
        ++first;
    while (end > first && ! differs (end - 1))
        --end;
    return first < end ? TraceColumns::ColumnRows { first, end } : TraceColumns::ColumnRows {};
}

/** memcmp of two columns' samples, bit for bit, without the call: three vectors each. */
inline bool sameSamples (const TraceSamples& a, const TraceSamples& b) noexcept
{
    using Bits = xsimd::batch<std::int32_t, xsimd::sse2>;
    auto bits = [] (const float* v) { return Bits::load_aligned (reinterpret_cast<const std::int32_t*> (v)); };
    return xsimd::all ((bits (a.area) == bits (b.area)) && (bits (a.lineTop) == bits (b.lineTop))
                       && (bits (a.lineBottom) == bits (b.lineBottom)));
}

} // namespace

void TraceColumns::collectStations (const juce::Point<float>* points, size_t count, float p)
{
    stations.clear();
    for (size_t i = 0; i < count; ++i)
    {
        const float x = points[i].x * p, y = points[i].y * p;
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

void TraceColumns::sampleTrace (Samples* out, Span* spanOut, int width, int height, float p) const
{
    using Kernel = void (*) (const tracesampling::Line&, TraceSamples*, Span*, int) noexcept;
    static constexpr dsp::simd::PerLevel<Kernel> byLevel { &tracesampling::sampleColumns<xsimd::sse2>,
                                                           &tracesampling::sampleColumnsAvx2,
                                                           &tracesampling::sampleColumnsAvx2 };
    byLevel.chosen() ({ stations.data(), stations.size(), lineHalfWidth * p, areaBottomFactor * (float) height }, out,
                      spanOut, width);
}

bool TraceColumns::render (juce::Image& target, float p, const Trace* traces, int count, const Backdrop* backdrop)
{
    const int w = target.getWidth(), h = target.getHeight();
    if (w <= 0 || h <= 0)
        return false;

    std::array<ColumnShader::Layer, maxTraces> layers;
    std::array<const Samples*, maxTraces> sampled {}, sampledBefore {};
    std::array<const Span*, maxTraces> spanned {};
    std::array<juce::uint32, 2 * maxTraces + 1> inks {};
    int shown = 0;
    samples.swap (previousSamples);
    samples.resize ((size_t) (maxTraces * w));
    spans.resize ((size_t) (maxTraces * w));
    for (int t = 0; t < std::min (count, maxTraces); ++t)
    {
        if (traces[t].points == nullptr || traces[t].count < 2)
            continue;
        collectStations (traces[t].points, traces[t].count, p);
        auto* out = samples.data() + shown * w;
        sampleTrace (out, spans.data() + shown * w, w, h, p);
        sampled[(size_t) shown] = out;
        spanned[(size_t) shown] = spans.data() + shown * w;
        layers[(size_t) shown].fill = Ink::of (traces[t].fill);
        layers[(size_t) shown].stroke = Ink::of (traces[t].stroke);
        inks[(size_t) (2 * shown)] = traces[t].fill.getARGB();
        inks[(size_t) (2 * shown + 1)] = traces[t].stroke.getARGB();
        ++shown;
    }
    inks.back() = (juce::uint32) shown;

    // Rows no line touches, where each area covers the pixels whole or not at all, are
    // one of a few colours, each worked out once: bit t says trace t's area covers them.
    // Below every edge all areas do: the one solid colour.
    std::array<juce::PixelARGB, 1u << maxTraces> wholeShades;
    for (unsigned whole = 0; whole < (1u << shown); ++whole)
    {
        Ink ink;
        for (int t = 0; t < shown; ++t)
            ink.over (layers[(size_t) t].fill, (whole >> t) & 1u ? 1.0f : 0.0f);
        wholeShades[whole] = ink.toPixel();
    }
    const auto solidPixel = wholeShades[(1u << shown) - 1u];

    // The image still holds the last render when it is the same one drawn with the
    // same traces: then only the rows that were edges, or become them, are written, and
    // only in the columns whose samples moved.
    const bool incremental = target.getPixelData() == lastTarget && w == lastWidth && h == lastHeight
                             && inks == lastInks && previousSamples.size() == samples.size();
    // Drawn over without a frame, the image must hold the last render first.
    if (incremental && backdrop == nullptr)
        updateImage (target);
    lastTarget = target.getPixelData();
    lastWidth = w;
    lastHeight = h;
    lastInks = inks;
    for (int t = 0; t < shown; ++t)
        sampledBefore[(size_t) t] = previousSamples.data() + t * w;
    previousRows.swap (columnRows);
    columnRows.resize ((size_t) w);
    changedRows.resize ((size_t) w); // every column's written below

    // The edge pixels of the changed columns go into one compact buffer, column after
    // column. Drawing into a frame, those of the unchanged ones are kept there too, and
    // the last render's stay in the other buffer: what a pixel was is read there rather
    // than from the image, which need not be touched then. A column whose samples
    // stayed can keep its edges only if the last render kept them.
    const bool keepsEdges = backdrop != nullptr, skipsSame = incremental && (! keepsEdges || edgesKept);
    if (keepsEdges)
    {
        edgePixels.swap (previousEdges);
        edgeStart.swap (previousEdgeStart);
    }
    edgePixels.resize ((size_t) w * (size_t) h); // the most any render can need, kept from render to render
    edgeStart.assign ((size_t) w, 0);
    size_t edgeCount = 0;

    // Every column's edge rows, and the rows it may differ in from the last render, in
    // one pass over the spans; a column whose samples stayed keeps the last render's.
    {
        using Kernel = void (*) (const columnbounds::Columns&) noexcept;
        static constexpr dsp::simd::PerLevel<Kernel> byLevel { &columnbounds::boundColumns<xsimd::sse2>,
                                                               &columnbounds::boundColumnsAvx2,
                                                               &columnbounds::boundColumnsAvx2 };
        byLevel.chosen() ({ spanned.data(), shown, w, h, incremental ? previousRows.data() : nullptr, columnRows.data(),
                            changedRows.data() });
    }

    // The columns' loop for a count of traces known as it is compiled: its loops over
    // the traces unrolled and their rows kept in registers.
    auto drawColumns = [&] (auto tracesDrawn)
    {
        constexpr int drawn = decltype (tracesDrawn)::value;
        for (int c = 0; c < w; ++c)
        {
            if (skipsSame)
            {
                bool same = true;
                for (int t = 0; t < drawn && same; ++t)
                    same = sameSamples (sampled[(size_t) t][c], sampledBefore[(size_t) t][c]);
                if (same)
                {
                    const auto rows = previousRows[(size_t) c];
                    columnRows[(size_t) c] = rows;
                    changedRows[(size_t) c] = {};
                    if (keepsEdges) // and so did the last render
                    {
                        edgeStart[(size_t) c] = (int) edgeCount;
                        const auto* from = previousEdges.data() + previousEdgeStart[(size_t) c];
                        std::copy (from, from + (rows.end - rows.first), edgePixels.data() + edgeCount);
                        edgeCount += (size_t) (rows.end - rows.first);
                    }
                    continue;
                }
            }

            // Per trace, the rows its area's edge or its line touch in part in this column:
            // above them the trace covers nothing, below them its area covers all of it.
            std::array<ColumnRows, maxTraces> touched;
            for (int t = 0; t < drawn; ++t)
            {
                const auto span = spanned[(size_t) t][c];
                touched[(size_t) t] = { span.first, span.end };
            }
            const int first = columnRows[(size_t) c].first, solidRow = columnRows[(size_t) c].end;
            edgeStart[(size_t) c] = (int) edgeCount;
            edgeCount += (size_t) (solidRow - first);
            auto* column = edgePixels.data() + edgeStart[(size_t) c] - first; // indexed by row
            for (int t = 0; t < drawn; ++t)
                layers[(size_t) t].samples = sampled[(size_t) t] + c;

            // The traces' touched rows in order from the top. Between them every share is
            // whole or nothing: the areas of the traces touched above cover the rows whole,
            // the rest nothing, so such a run is one colour.
            std::array<int, maxTraces> order;
            for (int t = 0; t < drawn; ++t)
            {
                touched[(size_t) t] = { juce::jlimit (first, solidRow, touched[(size_t) t].first),
                                        juce::jlimit (first, solidRow, touched[(size_t) t].end) };
                layers[(size_t) t].first = touched[(size_t) t].first;
                layers[(size_t) t].end = touched[(size_t) t].end;
                int i = t;
                for (; i > 0 && touched[(size_t) order[(size_t) (i - 1)]].first > touched[(size_t) t].first; --i)
                    order[(size_t) i] = order[(size_t) (i - 1)];
                order[(size_t) i] = t;
            }
            // Touched rows that meet or lie a few rows apart are shaded in one pass: the
            // shader's last few rows of a pass cost as much as a whole set of lanes, and
            // over the rows between it gives the one colour too.
            int row = first, shadedFrom = first; // rows [shadedFrom, row) wait to be shaded
            unsigned whole = 0;                  // bit t: trace t's area covers the rows whole
            for (int i = 0; i <= drawn; ++i)
            {
                const auto next = i < drawn ? touched[(size_t) order[(size_t) i]] : ColumnRows { solidRow, solidRow };
                if (next.first > row && (shadedFrom == row || next.first - row >= shadedGapRows || i == drawn))
                {
                    if (shadedFrom < row)
                        ColumnShader::shade (layers.data(), drawn, shadedFrom, row, column);
                    // As words, which the compiler fills several at a time.
                    std::fill (reinterpret_cast<juce::uint32*> (column + row),
                               reinterpret_cast<juce::uint32*> (column + next.first),
                               wholeShades[whole].getNativeARGB());
                    row = shadedFrom = next.first;
                }
                if (next.end > row)
                    row = next.end;
                if (i < drawn)
                    whole |= 1u << order[(size_t) i];
            }
            if (shadedFrom < row)
                ColumnShader::shade (layers.data(), drawn, shadedFrom, row, column);
        }
    };
    switch (shown)
    {
        case 0: drawColumns (std::integral_constant<int, 0> {}); break;
        case 1: drawColumns (std::integral_constant<int, 1> {}); break;
        case 2: drawColumns (std::integral_constant<int, 2> {}); break;
        case 3: drawColumns (std::integral_constant<int, 3> {}); break;
        default: drawColumns (std::integral_constant<int, maxTraces> {}); break;
    }

    // Row by row, in strips of columns, every changed row: above the edges nothing,
    // then the edges, below them the one colour; and on into the backdrop's frame.
    // Drawn over the last render into a frame, only the frame is written: the image
    // falls behind until it is read (updateImage).
    const bool writesImage = backdrop == nullptr || ! incremental || ! edgesKept;
    edgesKept = keepsEdges;
    lastSolid = solidPixel;
    std::optional<juce::Image::BitmapData> data, frame, background, overlay;
    if (writesImage)
        data.emplace (target, juce::Image::BitmapData::writeOnly);
    juce::Rectangle<int> framed; // the traces' pixels that lie in the frame
    if (backdrop != nullptr)
    {
        frame.emplace (backdrop->frame, juce::Image::BitmapData::writeOnly);
        background.emplace (backdrop->background, juce::Image::BitmapData::readOnly);
        overlay.emplace (backdrop->overlay, juce::Image::BitmapData::readOnly);
        framed = target.getBounds().getIntersection (backdrop->frame.getBounds() - backdrop->origin);
    }
    writtenRows.resize ((size_t) w); // every column's written below
    Plane tracesPlane, framePlane, backgroundPlane, overlayPlane;
    if (writesImage)
        tracesPlane = Plane::of (*data, {});
    if (backdrop != nullptr)
    {
        framePlane = Plane::of (*frame, backdrop->origin);
        backgroundPlane = Plane::of (*background, backdrop->origin);
        overlayPlane = Plane::of (*overlay, backdrop->origin);
    }
    const int framedTop = framed.getY(), framedBottom = framed.getBottom();
    // The loop twice over, as the image is written or not, so neither pays for the other.
    auto writeRows = [&] (auto writesImageTag, int fromColumn)
    {
        constexpr bool toImage = decltype (writesImageTag)::value;
        for (int c0 = fromColumn; c0 < w; c0 += writeStripColumns)
        {
            const int c1 = std::min (w, c0 + writeStripColumns);
            // Down each column of the strip in turn: its rows lie in the few cache lines the
            // strip's rows take. A column's changed rows are clear above its edges, its
            // edges, then the one colour below them.
            for (int c = c0; c < c1; ++c)
            {
                const auto changed = changedRows[(size_t) c];
                writtenRows[(size_t) c] = {};
                if (changed.isEmpty())
                    continue;
                const auto rows = columnRows[(size_t) c];
                const auto* edges = edgePixels.data() + edgeStart[(size_t) c] - rows.first; // indexed by row
                const auto before = incremental ? previousRows[(size_t) c] : ColumnRows {};
                const auto* edgesBefore = // without the image only, when the last render kept every column's edges
                    toImage ? nullptr : previousEdges.data() + previousEdgeStart[(size_t) c] - before.first;
                const bool composes = backdrop != nullptr && c >= framed.getX() && c < framed.getRight();
                int writtenFirst = -1, writtenEnd = -1;
                for (int row = changed.first; row < changed.end; ++row)
                {
                    const auto pixel = columnPixel (rows, edges, solidPixel, row);
                    // Over the last render a pixel that stays as it was is left alone, and
                    // the rows a column really changed in are what it reports. What it was
                    // is in the image where that is written anyway, else in the last
                    // render's columns.
                    if constexpr (toImage)
                    {
                        auto& at = *reinterpret_cast<juce::PixelARGB*> (tracesPlane.at (c, row));
                        if (incremental && at.getNativeARGB() == pixel.getNativeARGB())
                            continue;
                        at = pixel;
                    }
                    else
                    {
                        const auto was = columnPixel (before, edgesBefore, solidPixel, row);
                        if (was.getNativeARGB() == pixel.getNativeARGB())
                            continue;
                    }
                    if (writtenFirst < 0)
                        writtenFirst = row;
                    writtenEnd = row + 1;
                    if (composes && row >= framedTop && row < framedBottom)
                    {
                        auto composed = *reinterpret_cast<const juce::PixelRGB*> (backgroundPlane.at (c, row));
                        if (pixel.getAlpha() != 0)
                            composed.blend (pixel);
                        const auto& top = *reinterpret_cast<const juce::PixelARGB*> (overlayPlane.at (c, row));
                        if (top.getAlpha() != 0)
                            composed.blend (top);
                        *reinterpret_cast<juce::PixelRGB*> (framePlane.at (c, row)) = composed;
                    }
                }
                if (writtenFirst >= 0)
                    writtenRows[(size_t) c] = { writtenFirst, writtenEnd };
            }
        }
    };
    if (writesImage)
    {
        writeRows (std::true_type {}, 0);
    }
    else
    {
        // Over the last render into a frame that holds the traces whole, eight columns at
        // a time where the processor can; the rest column by column. The strips compose
        // every row that may have changed; the rows that did are told by the traces.
        int stripped = 0;
        const auto compose = FrameStrips::byLevel.chosen();
        if (framed == target.getBounds() && frame->pixelStride == 3 && background->pixelStride == 3
            && overlay->pixelStride == 4 && compose != nullptr)
        {
            stripped = w - w % FrameStrips::columnsPerStrip;
            compose ({ framePlane.origin, backgroundPlane.origin, overlayPlane.origin, framePlane.lineStride,
                       backgroundPlane.lineStride, overlayPlane.lineStride },
                     { columnRows.data(), edgeStart.data(), edgePixels.data(), solidPixel.getNativeARGB(),
                       changedRows.data() },
                     stripped);
            const auto* edges = edgePixels.data();
            const auto* edgesBefore = previousEdges.data();
            for (int c = 0; c < stripped; ++c)
            {
                const auto may = changedRows[(size_t) c];
                writtenRows[(size_t) c] = {};
                if (may.isEmpty())
                    continue;
                behindRows[(size_t) c] = behindRows[(size_t) c].getUnion (may);
                const auto rows = columnRows[(size_t) c], before = previousRows[(size_t) c];
                writtenRows[(size_t) c] = rowsThatChanged (
                    may, rows, edges + edgeStart[(size_t) c] - rows.first, before,
                    edgesBefore + previousEdgeStart[(size_t) c] - before.first, solidPixel.getNativeARGB());
            }
        }
        writeRows (std::false_type {}, stripped);
        // What the image lacks: every row that may have changed since it was last drawn
        // into (the strips' columns are joined as their written rows are found).
        for (int c = stripped; c < w; ++c)
            behindRows[(size_t) c] = behindRows[(size_t) c].getUnion (changedRows[(size_t) c]);
    }
    if (writesImage)
        behindRows.assign ((size_t) w, {});
    if (incremental)
        changedRows.swap (writtenRows);
    imageBehind = ! writesImage;
    return incremental;
}

void TraceColumns::updateImage (juce::Image& target)
{
    if (! imageBehind || target.getPixelData() != lastTarget || target.getWidth() != lastWidth
        || target.getHeight() != lastHeight)
        return;
    imageBehind = false;
    // The rows each column changed in since, column by column as a render writes them:
    // clear above a column's edges, its edges, the one colour below them.
    juce::Image::BitmapData data (target, juce::Image::BitmapData::writeOnly);
    const auto plane = Plane::of (data, {});
    for (int c = 0; c < lastWidth; ++c)
    {
        const auto behind = behindRows[(size_t) c], rows = columnRows[(size_t) c];
        const auto* edges = edgePixels.data() + edgeStart[(size_t) c] - rows.first; // indexed by row
        for (int row = behind.first; row < behind.end; ++row)
            *reinterpret_cast<juce::PixelARGB*> (plane.at (c, row)) = columnPixel (rows, edges, lastSolid, row);
    }
    behindRows.assign ((size_t) lastWidth, {});
}
} // namespace t618::gui
