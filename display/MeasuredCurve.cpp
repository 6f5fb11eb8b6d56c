/*
 * Polls a source of linear magnitudes and turns them into a decibel path over the plot. An update
 * first checks the version and the axes to avoid fetching, then compares the fetched values to
 * avoid rebuilding. The magnitudes it stores are also what levelAt reads, so a level belongs to
 * the last update that rebuilt the path.
 */
#include "display/MeasuredCurve.h"

#include "display/EdgeClippedLine.h"

#include <algorithm>
#include <cmath>

namespace t618::gui
{
namespace
{
constexpr float floorDb = -120.0f;
constexpr float overshoot = 2.0f; // pixels beyond the plot, not scaled
} // namespace

MeasuredCurve::MeasuredCurve (Source s, Version v) : source (std::move (s)), version (std::move (v))
{
}

bool MeasuredCurve::update (const PlotAxes& axes)
{
    if (! source)
        return false;
    const auto plot = axes.getPlotArea();
    const float rate = axes.getSampleRate();
    const bool sameKey = key.plot == plot && key.sampleRate == rate && key.range == axes.getRange();
    // Read before the magnitudes: a measurement in between shows as a newer version
    // at the next update.
    const auto now = version ? std::optional<juce::uint32> (version()) : std::nullopt;
    // Without a version this never returns, and the source is read and compared at each update.
    if (now && now == versionTaken && sameKey)
        return false;
    auto fresh = source();
    versionTaken = now;
    // Exact comparison: a NaN never equals, so it always rebuilds.
    const bool sameValues =
        fresh.size() == magnitudes.size()
        && std::equal (fresh.begin(), fresh.end(), magnitudes.begin(), [] (double a, double b) { return a == b; });
    if (sameValues && sameKey)
        return false;

    magnitudes = std::move (fresh);
    key = { plot, rate, axes.getRange() };
    path.clear();
    const auto n = magnitudes.size();
    EdgeClippedLine line (path, (float) plot.getY() - overshoot, (float) plot.getBottom() + overshoot);
    for (size_t i = 0; i < n; ++i)
    {
        // An infinite or NaN bin is drawn as magnitude 1, which is 0 dB.
        double m = magnitudes[i];
        if (! std::isfinite (m))
            m = 1.0;
        const double f = (double) i * rate / (2.0 * (double) n);
        // Bins within an octave below the axis stay: frequencyToX puts them on the left edge, so
        // the line can begin there.
        if (f < PlotAxes::minFrequency / 2.0)
            continue;
        const float level = m > 0.0 ? std::max (floorDb, (float) (20.0 * std::log10 (m))) : floorDb;
        line.add (axes.frequencyToX ((float) f), axes.gainToY (level));
    }
    return true;
}

float MeasuredCurve::levelAt (float hz, float sampleRate) const
{
    const auto n = (int) magnitudes.size();
    if (n < 2 || sampleRate <= 0.0f)
        return 0.0f;
    // Inverts update's bin frequency: 1000 Hz at a rate of 48000 with 1024 bins gives 42.67, two
    // thirds of the way from bin 42 to 43.
    double p = 2.0 * n * hz / sampleRate;
    double value;
    if (p < 0.0)
    {
        value = magnitudes[0];
    }
    else
    {
        p = std::min (p, (double) (n - 1));
        const int i = (int) std::floor (p), j = std::min (i + 1, n - 1);
        value = magnitudes[(size_t) i] + (magnitudes[(size_t) j] - magnitudes[(size_t) i]) * (p - i);
    }
    // 1.0e-6 is -120 dB, the same floor, and keeps the logarithm off zero.
    return std::max (floorDb, (float) (20.0 * std::log10 (std::max (value, 1.0e-6))));
}
} // namespace t618::gui
