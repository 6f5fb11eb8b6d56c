#pragma once

#include <juce_graphics/juce_graphics.h>

#include "display/ColumnRows.h"
#include "display/ColumnShader.h"
#include "display/TraceSampling.h"

#include <array>
#include <vector>

namespace t618::gui
{
/** Draws the analyser's traces into an image one pixel column at a time: each
    trace is the area under its line, filled, with a 1-unit line on top. A pixel's
    share of the area or of the line is measured at a few places across its column,
    which antialiases the edges as a rasterised path would, at a fraction of the
    cost (no edge table, no sorting, one pass over the pixels for all traces).

    The lines are the analyser's points at non-decreasing x, each joined to the one
    before by a straight line, those of one column kept as its first, highest, lowest
    and last. Reuses its storage, so
    nothing allocates once the size is settled. Message thread. */
class TraceColumns
{
public:
    struct Trace
    {
        const juce::Point<float>* points = nullptr; // where the line starts, then each point it goes on to
        size_t count = 0;                           // with fewer than two there is no line: nothing is drawn
        juce::Colour fill, stroke;
    };

    /** A picture the traces go on into as they are drawn: every pixel a render writes
        is written into the frame (RGB) too, as the background (RGB) with the trace and
        then the overlay (ARGB) blended over it. The traces' pixel (0, 0) lies at origin
        of the three images, which are the same size. */
    struct Backdrop
    {
        juce::Image& frame;
        const juce::Image& background;
        const juce::Image& overlay;
        juce::Point<int> origin;
    };

    /** Rows of one pixel column. A column's edge rows: above them the image is clear,
        below them every area covers the pixel whole. */
    using ColumnRows = gui::ColumnRows;

    static constexpr int samplesPerColumn = ColumnShader::places;
    static constexpr int maxTraces = 4;

    /** Replaces the image's content with the traces (drawn in order, each over the
        ones before), their units scaled by pixelScale. Rendering into the image of
        the last call writes only the rows whose content changed, and answers true;
        otherwise every pixel is written, and the answer is false. */
    bool render (juce::Image& target, float pixelScale, const Trace* traces, int count,
                 const Backdrop* backdrop = nullptr);

    /** Drawing over the last render into a backdrop writes the frame only, leaving the
        image behind; this brings it up to date (the image of the last render). */
    void updateImage (juce::Image& target);
    bool isImageBehind() const noexcept { return imageBehind; }

    /** Per pixel column of the last render, the rows that hold edges. */
    const std::vector<ColumnRows>& getColumnRows() const noexcept { return columnRows; }
    /** Per pixel column, the rows the last render wrote differently (all of them
        after a full render, none where the column stayed as it was): over the last
        render, from the first to the last row whose pixel of the traces changed, which
        holds every row whose pixel changed in a frame drawn into. */
    const std::vector<ColumnRows>& getChangedRows() const noexcept { return changedRows; }

private:
    using Samples = TraceSamples;
    using Span = tracesampling::Span;
    using Station = tracesampling::Station;

    std::vector<Station> stations;
    std::vector<Samples> samples, previousSamples; // per trace, per column
    std::vector<Span> spans;                       // per trace, per column
    std::vector<ColumnRows> columnRows, previousRows, changedRows, writtenRows;
    std::vector<juce::PixelARGB> edgePixels, previousEdges; // the drawn columns' edge rows, one after another
    std::vector<int> edgeStart, previousEdgeStart;          // per column, where its edge rows start
    const juce::ImagePixelData* lastTarget = nullptr;       // identifies the image only; never read
    int lastWidth = 0, lastHeight = 0;
    std::vector<ColumnRows> behindRows; // per column, the rows the image lacks while it is behind
    juce::PixelARGB lastSolid;
    bool imageBehind = false;
    bool edgesKept = false; // the last render kept every column's edge rows, not only the drawn ones
    std::array<juce::uint32, 2 * maxTraces + 1> lastInks {}; // the traces' colours and how many

    void collectStations (const juce::Point<float>* points, size_t count, float pixelScale);
    /** Samples one trace across the columns, and the span of each column's samples. */
    void sampleTrace (Samples* out, Span* spanOut, int width, int height, float pixelScale) const;
};
} // namespace t618::gui
