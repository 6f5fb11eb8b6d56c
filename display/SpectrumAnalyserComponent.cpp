#include "display/SpectrumAnalyserComponent.h"

#include "display/AnalyserFloor.h"
#include "display/PixelScale.h"

#include <limits>
#include <utility>

#include <vector>

namespace t618::gui
{
namespace
{
// A peak must stand this many dB above the higher of its two valleys, so the
// readout does not name every ripple of noise.
constexpr float peakMinimumRise = 3.0f;
constexpr float bypassOnAbove = 0.5f; // the bypass switch's normalised "on"
constexpr int repaintStripWidth = 32; // units: columns repainted together as one rectangle
} // namespace

SpectrumAnalyserComponent::SpectrumAnalyserComponent (core::DisplaySource& p)
    : source (p), inputChannel (p.getAnalyser().analyserIn()), outputChannel (p.getAnalyser().analyserOut())
{
    startTicking();
    setInterceptsMouseClicks (false, true);
    setOpaque (false);
}

SpectrumAnalyserComponent::~SpectrumAnalyserComponent()
{
    stopTimer();
}

void SpectrumAnalyserComponent::startTicking()
{
    if (! drivenByOwner)
        startTimerHz (tickHz);
    timerRunning = true;
}

void SpectrumAnalyserComponent::stopTicking()
{
    stopTimer();
    timerRunning = false;
}

void SpectrumAnalyserComponent::setDrivenByOwner (bool driven)
{
    drivenByOwner = driven;
    stopTimer();
    if (timerRunning && ! driven)
        startTimerHz (tickHz);
}

void SpectrumAnalyserComponent::setSpeed (int index)
{
    const float steps = speeds[juce::jlimit (0, speedCount - 1, index)] * speedFrameScale;
    inputChannel.setSpeed (steps);
    outputChannel.setSpeed (steps);
}

void SpectrumAnalyserComponent::setTilt (float dbPerOctave) noexcept
{
    inputChannel.setTilt (dbPerOctave);
    outputChannel.setTilt (dbPerOctave);
}

bool SpectrumAnalyserComponent::isAudioIdle() const
{
    if (source.getParameterRows().value (param::bypass) > bypassOnAbove)
        return true;
    // Unsigned, so the counter's wrap-around still gives the right age.
    const juce::uint32 age = juce::Time::getMillisecondCounter() - source.getBlockStamp().getLastBlockStartMs();
    return age >= std::max (idleAfterMs, idleBlockFactor * source.getBlockStamp().getBlockDurationMs());
}

void SpectrumAnalyserComponent::timerCallback()
{
    const double rate = source.getAudioSampleRate();
    if (! (rate > 0.0))
        return;

    if (frozen)
    {
        inputChannel.drain();
        outputChannel.drain();
        return;
    }

    // A hidden trace costs no analysis: its tap is only emptied. Shown again, it
    // rises to the signal at its next frame.
    const bool idle = isAudioIdle();
    const auto bounds = getLocalBounds().toFloat();
    if (inputHidden)
        inputChannel.drain();
    else
        inputChannel.update (idle, bounds, rate);
    if (outputHidden)
        outputChannel.drain();
    else
        outputChannel.update (idle, bounds, rate);

    const int wanted = orderSetting > 0 ? orderSetting : source.getAnalyser().getAnalyserFftOrder();
    if (wanted != outputChannel.getOrder())
    {
        inputChannel.setOrder (wanted);
        outputChannel.setOrder (wanted);
    }

    // On its own the component repaints itself; an owner that draws it asks for changes.
    if (! drivenByOwner
        && ((inputChannel.takePathChanged() && ! inputHidden) | (outputChannel.takePathChanged() && ! outputHidden)))
        repaint();
}

SpectrumAnalyserComponent::TraceChanges
SpectrumAnalyserComponent::takeTraceChanges (float p, const TraceColumns::Backdrop* backdrop)
{
    // A hidden trace is not on screen, so its changes cost nothing; showing or hiding
    // one changes the key, which draws everything again.
    inputChannel.takePathChanged();
    outputChannel.takePathChanged();
    TraceChanges changes;
    const int w = juce::roundToInt ((float) getWidth() * p), h = juce::roundToInt ((float) getHeight() * p);
    if (w <= 0 || h <= 0)
        return changes;
    if (! areTracesDrawn (p, w, h))
        drawTraces (p, w, h, backdrop);

    changes.composed = backdrop != nullptr && changesComposed;
    changesComposed = true;
    // Nothing drawn since the last call (the frame's paint asks again after the frame
    // timer did): no rows, no areas.
    if (! changedRowsHeld && ! wholeImageChanged)
        return changes;
    // The rows handed out are those gathered since the last call; gathered afresh
    // from the next drawing on, which copies its rows rather than join them to
    // cleared ones (clearing a row a column every frame cost more than the copy).
    if (changedRowsHeld)
    {
        takenRows.swap (changedRows);
        changedRows.resize (takenRows.size());
        changedRowsHeld = false;
    }
    else
    {
        takenRows.assign (changedRows.size(), {});
    }
    changes.rows = &takenRows;
    if (wholeImageChanged)
    {
        wholeImageChanged = false;
        changes.whole = true;
        changes.areas.add (tracesImage.getBounds());
        return changes;
    }

    // Strips of columns, each with the rows it changed in, merged to a few rectangles:
    // each rectangle of a repaint is one more copy to the screen.
    const int stripColumns = std::max (1, juce::roundToInt ((float) repaintStripWidth * p));
    const int columnCount = (int) takenRows.size();
    auto& strips = changes.areas;
    for (int c0 = 0; c0 < columnCount; c0 += stripColumns)
    {
        const int c1 = std::min (columnCount, c0 + stripColumns);
        // The rows' extent over the strip's changed columns, without a branch a column.
        int first = std::numeric_limits<int>::max(), end = std::numeric_limits<int>::min();
        for (int c = c0; c < c1; ++c)
        {
            const auto r = takenRows[(size_t) c];
            const bool changed = ! r.isEmpty();
            first = std::min (first, changed ? r.first : first);
            end = std::max (end, changed ? r.end : end);
        }
        if (first < end)
            strips.add ({ c0, first, c1 - c0, end - first });
    }
    stripMerger.merge (strips, maxRepaintRectangles);
    return changes;
}

bool SpectrumAnalyserComponent::findPeakNear (float x, float tolerance, float& peakX, float& peakY, float& peakDb) const
{
    const std::vector<juce::Point<float>>* query = nullptr;
    if (! outputHidden)
        query = &outputChannel.getPoints();
    else if (! inputHidden)
        query = &inputChannel.getPoints();
    // The line's points after its start, each ending a segment: the start begins none.
    if (query == nullptr || query->size() <= 3)
        return false;
    const auto* points = query->data() + 1;
    const int count = (int) query->size() - 1;

    const float floorDb = getAnalyserFloor(), h = (float) getHeight();
    auto level = [&] (float y) { return Channel::levelForY (y, h, floorDb); };

    auto ys = [points] (int i) { return points[i].y; };
    int best = -1;
    for (int i = 1; i < count - 1; ++i)
    {
        if (std::abs (points[i].x - x) > tolerance)
            continue;
        // Smaller y is a higher level: a local maximum has no neighbour above it.
        if (ys (i) > ys (i - 1) || ys (i) > ys (i + 1))
            continue;

        int left = i;
        while (left > 0 && ys (left - 1) >= ys (left))
            --left;
        int right = i;
        while (right < count - 1 && ys (right + 1) >= ys (right))
            ++right;

        const float valley = std::max (level (ys (left)), level (ys (right)));
        if (level (ys (i)) - valley < peakMinimumRise)
            continue;
        if (best < 0 || ys (i) < ys (best))
            best = i;
    }

    if (best < 0)
        return false;
    peakX = points[best].x;
    peakY = points[best].y;
    peakDb = level (peakY);
    return true;
}

bool SpectrumAnalyserComponent::TracesKey::operator== (const TracesKey& o) const noexcept
{
    return inputVersion == o.inputVersion && outputVersion == o.outputVersion && inputHidden == o.inputHidden
           && outputHidden == o.outputHidden && pixelScale == o.pixelScale;
}

SpectrumAnalyserComponent::TracesKey SpectrumAnalyserComponent::makeTracesKey (float pixelScale) const noexcept
{
    // A hidden trace's changes leave the image as it is.
    return { inputHidden ? 0 : inputChannel.getPathVersion(), outputHidden ? 0 : outputChannel.getPathVersion(),
             inputHidden, outputHidden, pixelScale };
}

bool SpectrumAnalyserComponent::areTracesDrawn (float p, int w, int h) const noexcept
{
    return makeTracesKey (p) == tracesKey && tracesImage.getWidth() == w && tracesImage.getHeight() == h;
}

void SpectrumAnalyserComponent::drawTraces (float p, int w, int h, const TraceColumns::Backdrop* backdrop)
{
    if (backdrop == nullptr)
        changesComposed = false;
    const bool sameSize = tracesImage.getWidth() == w && tracesImage.getHeight() == h;
    if (! sameSize)
        tracesImage = juce::Image (juce::Image::ARGB, w, h, false);
    auto traceOf = [] (bool hidden, const Channel& channel, juce::Colour fill, float strokeAlpha)
    {
        const auto& points = channel.getPoints();
        return TraceColumns::Trace { hidden ? nullptr : points.data(), hidden ? 0 : points.size(), fill,
                                     fill.withAlpha (strokeAlpha) };
    };
    const TraceColumns::Trace traces[] {
        traceOf (inputHidden, inputChannel, juce::Colour (inputFill), inputStrokeAlpha),
        traceOf (outputHidden, outputChannel, juce::Colour (outputFill), outputStrokeAlpha)
    };
    const bool onlyEdgesChanged = columns.render (tracesImage, p, traces, (int) std::size (traces), backdrop);
    tracesKey = makeTracesKey (p);

    // What changed on screen since the owner last asked: the rows written differently,
    // column by column; after a full rendering (the first traces, a new fill below the
    // edges, a new size) everything.
    const auto& rows = columns.getChangedRows();
    if (! sameSize || ! onlyEdgesChanged || changedRows.size() != rows.size())
    {
        changedRows.resize (rows.size());
        changedRowsHeld = false;
        wholeImageChanged = true;
        return;
    }
    if (! std::exchange (changedRowsHeld, true))
    {
        std::copy (rows.begin(), rows.end(), changedRows.begin());
        return;
    }
    for (size_t c = 0; c < rows.size(); ++c)
        changedRows[c] = changedRows[c].getUnion (rows[c]);
}

const juce::Image& SpectrumAnalyserComponent::getTracesImage()
{
    columns.updateImage (tracesImage);
    return tracesImage;
}

void SpectrumAnalyserComponent::paint (juce::Graphics& g)
{
    // Both traces live in one image that is drawn again only when a trace changes:
    // the curve, the dots and the readout above repaint far more often than that,
    // and then the image is only blended.
    if (drivenByOwner)
        return;
    const float p = pixelScaleOf (g);
    const int w = juce::roundToInt ((float) getWidth() * p), h = juce::roundToInt ((float) getHeight() * p);
    if (w <= 0 || h <= 0)
        return;
    if (! areTracesDrawn (p, w, h))
        drawTraces (p, w, h);
    g.drawImageTransformed (getTracesImage(), juce::AffineTransform::scale (1.0f / p));
}
} // namespace t618::gui
