#include "display/AnalyserChannel.h"

#include <juce_dsp/juce_dsp.h>

#include "display/AnalyserFloor.h"
#include "display/Decibels.h"
#include "display/RealSpectrum.h"

#include <cmath>

namespace t618::gui
{
namespace
{
/** The points that land on one pixel column. Only the first, highest, lowest and
    last of them show in the drawing, so only those four are kept. */
struct ColumnRun
{
    float x = 0.0f, first = 0.0f, top = 0.0f, bottom = 0.0f, last = 0.0f;
    int count = 0;

    void add (float columnX, float y) noexcept
    {
        if (count == 0)
        {
            x = columnX;
            first = top = bottom = y;
        }
        top = std::min (top, y);
        bottom = std::max (bottom, y);
        last = y;
        ++count;
    }

    void flushInto (std::vector<juce::Point<float>>& points)
    {
        if (count == 0)
            return;
        points.push_back ({ x, first });
        if (count > 1)
        {
            points.push_back ({ x, top });
            points.push_back ({ x, bottom });
            points.push_back ({ x, last });
        }
        count = 0;
    }
};

constexpr float silentDb = -200.0f;
constexpr float binSmoothing = 0.25f; // share of the (smoothed) lower neighbour
constexpr int pointsPerColumn = 4;    // a ColumnRun's most
} // namespace

AnalyserChannel::~AnalyserChannel() = default;

AnalyserChannel::AnalyserChannel (core::AnalyserTap& source) : tap (source)
{
    setOrder (defaultOrder);
}

const juce::Path& AnalyserChannel::getPath() const
{
    if (! pathMade)
    {
        pathMade = true;
        currentPath.clear();
        currentPath.preallocateSpace (3 * (int) currentPoints.size());
        for (size_t i = 0; i < currentPoints.size(); ++i)
            if (i == 0)
                currentPath.startNewSubPath (currentPoints[i]);
            else
                currentPath.lineTo (currentPoints[i]);
    }
    return currentPath;
}

bool AnalyserChannel::takePathChanged() noexcept
{
    const bool changed = pathChanged;
    pathChanged = false;
    return changed;
}

float AnalyserChannel::yForLevel (float db, float height, float floorDb) noexcept
{
    return (db - floorDb) * (0.0f - height) / (topDb - floorDb) + height;
}

float AnalyserChannel::levelForY (float y, float height, float floorDb) noexcept
{
    return (y - height) * (topDb - floorDb) / (0.0f - height) + floorDb;
}

void AnalyserChannel::setOrder (int newOrder)
{
    order = newOrder;
    const int n = 1 << order;
    spectrum = std::make_unique<RealSpectrum> (order);
    window = std::make_unique<juce::dsp::WindowingFunction<float>> (
        (size_t) n, juce::dsp::WindowingFunction<float>::blackmanHarris, true);
    work.assign ((size_t) n, 0.0f);
    for (auto& frame : frames)
        frame.assign ((size_t) (n / 2), 0.0f);
    samples.setSize (1, n);
    constexpr int blockLength = core::AnalyserTap::blockLength;
    incoming.assign ((size_t) ((n + blockLength - 1) / blockLength * blockLength), 0.0f);
    samples.clear();
    lastFrame.assign ((size_t) (n / 2), 0.0f);
}

void AnalyserChannel::drain()
{
    while (tap.getNumReady() > 0)
        tap.read (scratch.data());
}

void AnalyserChannel::takeIncoming (int length)
{
    const int n = getSize();
    float* data = samples.getWritePointer (0); // clears the silent mark
    if (length >= n)
    {
        std::copy (incoming.begin() + (length - n), incoming.begin() + length, data);
    }
    else if (length > 0)
    {
        std::copy (data + length, data + n, data);
        std::copy (incoming.begin(), incoming.begin() + length, data + n - length);
    }
}

void AnalyserChannel::update (bool idle, juce::Rectangle<float> bounds, double sampleRate)
{
    if (idle)
    {
        drain();
        if (! samples.hasBeenCleared())
            samples.clear();
        makeFrame (sampleRate);
    }
    else
    {
        // The blocks that can still show in the buffer, read one after another and
        // taken in together: the buffer moves once a tick, not once a block.
        constexpr int blockLength = core::AnalyserTap::blockLength;
        const int room = (int) incoming.size() / blockLength;
        for (int older = tap.getNumReady() - room; older > 0; --older)
            if (! tap.read (scratch.data()))
                break;
        int length = 0;
        while (length < (int) incoming.size() && tap.getNumReady() > 0 && tap.read (incoming.data() + length))
            length += blockLength;
        if (length > 0)
        {
            takeIncoming (length);
            makeFrame (sampleRate);
        }
    }

    processFrames (bounds, sampleRate);
    collectPaths();
}

void AnalyserChannel::makeFrame (double sampleRate)
{
    const int n = getSize(), half = n / 2;
    const float floorNow = getAnalyserFloor();

    std::copy (samples.getReadPointer (0), samples.getReadPointer (0) + n, work.begin());
    window->multiplyWithWindowingTable (work.data(), (size_t) n);
    spectrum->perform (work.data());

    // half is a power of two: scaling by its inverse is exact.
    toDecibels (work.data(), half, 1.0f / (float) half, silentDb);

    // The tilt pivots at 1 kHz; bin 0 has no frequency to tilt by. Each bin's tilt is
    // worked out once for a size, a rate and a tilt.
    if (tiltKey != std::make_tuple (n, sampleRate, tilt))
    {
        tiltKey = { n, sampleRate, tilt };
        tilts.assign ((size_t) half, 0.0f);
        for (int k = 1; k < half; ++k)
        {
            const float f = (float) k / (float) n * (float) sampleRate;
            if (f > 0.0f)
                tilts[(size_t) k] = tilt * std::log2 (f / tiltPivotHz);
        }
    }
    for (int k = 1; k < half; ++k)
        work[(size_t) k] += tilts[(size_t) k];

    for (int k = 0; k < half; ++k)
        work[(size_t) k] = std::max (work[(size_t) k], floorNow);

    std::copy (work.begin(), work.begin() + half, lastFrame.begin());

    const auto scope = frameFifo.write (1);
    if (scope.blockSize1 > 0)
        std::copy (work.begin(), work.begin() + half, frames[(size_t) scope.startIndex1].begin());
}

void AnalyserChannel::processFrames (juce::Rectangle<float> bounds, double sampleRate)
{
    const int n = getSize(), half = n / 2;
    while (frameFifo.getNumReady() > 0)
    {
        const int rate = (int) sampleRate;
        floor = getAnalyserFloor();

        auto& v = frames[(size_t) frameFifo.read (1).startIndex1];
        for (int i = 1; i < half; ++i)
            v[(size_t) i] = binSmoothing * v[(size_t) (i - 1)] + (1.0f - binSmoothing) * v[(size_t) i];

        falls.apply (v.data(), half, rate, (int) (speed * ((double) rate / speedReferenceRate)),
                     (int) std::floor (fallSeconds * rate), floor);

        const auto pathScope = pathFifo.write (1);
        if (pathScope.blockSize1 <= 0)
            continue;
        auto& points = pointSets[(size_t) pathScope.startIndex1];
        points.clear();
        const float w = bounds.getWidth(), h = bounds.getHeight();
        points.reserve ((size_t) (pointsPerColumn * ((int) w + 1) + 1));

        // Each bin's pixel column, worked out once for a size, a rate and a width.
        if (columnKey != std::make_tuple (n, sampleRate, w))
        {
            columnKey = { n, sampleRate, w };
            const float l0 = std::log10 (minimumFrequency);
            const float span = std::log10 (0.5f * (float) rate) - l0;
            const float binWidth = (float) (sampleRate / n);
            binColumns.assign ((size_t) half, 0.0f);
            for (int k = 1; k < half; ++k)
                binColumns[(size_t) k] =
                    std::floor (w * juce::jlimit (0.0f, 1.0f, (std::log10 ((float) k * binWidth) - l0) / span));
        }
        const float y0 = yForLevel (v[0], h, floor);
        points.push_back ({ 0.0f, std::isfinite (y0) ? y0 : h });

        // Above a few hundred hertz many bins share a pixel column: folding them into
        // a ColumnRun leaves far fewer edges to rasterise for the same picture.
        ColumnRun run;
        for (int k = 1; k < half; ++k)
        {
            const float y = yForLevel (v[(size_t) k], h, floor);
            if (! std::isfinite (y))
                continue;
            const float x = binColumns[(size_t) k];
            if (run.count > 0 && x != run.x)
                run.flushInto (points);
            run.add (x, y);
        }
        run.flushInto (points);
    }
}

void AnalyserChannel::collectPaths()
{
    int firstTaken = -1;
    while (pathFifo.getNumReady() > 0)
    {
        // Swapping keeps both buffers' storage: no allocation once they are grown.
        const int slot = pathFifo.read (1).startIndex1;
        currentPoints.swap (pointSets[(size_t) slot]);
        if (firstTaken < 0)
            firstTaken = slot;
    }
    // The path shown until now went into the first slot taken, where it stays until the
    // next frame is made: it is compared there, and nothing is copied.
    if (firstTaken >= 0 && currentPoints != pointSets[(size_t) firstTaken])
    {
        pathMade = false;
        pathChanged = true;
        ++pathVersion;
    }
}
} // namespace t618::gui
