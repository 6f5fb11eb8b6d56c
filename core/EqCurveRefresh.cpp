/*
 * Turns parameter changes and requests, noted in atomics, into measurements of the "iir" chain
 * under one lock. noteParameterChange raises the flags; refreshIfRequested takes them later,
 * copies the controls into the chain if they changed, and measures. prepare must come first, as it
 * installs the callback the probe runs through.
 */
#include "core/EqCurveRefresh.h"

#include "core/SignalChains.h"

#include <cmath>

namespace t618::core
{
EqCurveRefresh::EqCurveRefresh (SignalChains& c, std::function<void()> w) : chains (c), wake (std::move (w))
{
}

std::vector<double> EqCurveRefresh::copyMagnitudes()
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    return chains.getMeasurement().getMagnitudes();
}

juce::uint32 EqCurveRefresh::getMeasurementCount()
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    return chains.getMeasurement().getMeasurementCount();
}

void EqCurveRefresh::measure()
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    chains.getMeasurement().measure();
}

void EqCurveRefresh::request() noexcept
{
    if (chains.getMeasurement().isReady())
        refreshRequested.store (true);
    wake();
}

void EqCurveRefresh::prepare (double sampleRate, int maximumBlockSize)
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    chains.getMeasurement().prepare ({ sampleRate, (juce::uint32) maximumBlockSize, 1 });
    chains.getIir().prepare (maximumBlockSize, 1, sampleRate);
    chains.getMeasurement().processCallback = [this] (juce::AudioBuffer<double>& probe)
    { chains.getIir().process (probe); };
    // Stored last, so the first true is seen when chain and callback are in place.
    measurable.store (chains.getMeasurement().isReady());
}

void EqCurveRefresh::noteParameterChange() noexcept
{
    // Set before the request, so a tick that takes the request also finds the copy due.
    iirCopyPending.store (true);
    followUpCount.store (followUps);
    followUpPending.store (true);
    if (chains.getMeasurement().isReady())
        refreshRequested.store (true);
}

void EqCurveRefresh::refreshIfRequested (const std::function<ControlSnapshot()>& controls)
{
    // Cleared before the measurement, so a request that arrives meanwhile is kept for the next
    // tick.
    if (! refreshRequested.exchange (false))
        return;
    if (! isMeasurable())
    {
        refreshRequested.store (true); // not measurable yet: try again next tick
        return;
    }

    const std::lock_guard<std::recursive_mutex> guard (lock);
    if (iirCopyPending.exchange (false))
    {
        // Values that are not finite are skipped; the housekeeping repairs them.
        const auto snapshot = controls();
        for (int i = 0; i < param::count; ++i)
            if (const float v = snapshot.value (i); std::isfinite (v))
                chains.getIir().setParameter ((param::Index) i, v);
    }
    chains.getMeasurement().measure();
}

bool EqCurveRefresh::followUpTick()
{
    if (isMeasurable())
        measure();
    // fetch_sub returns the count before the subtraction: from 20, the twentieth call gets 1, and
    // 1 - 1 > 0 is false, which ends the follow-ups.
    return followUpCount.fetch_sub (1) - 1 > 0;
}
} // namespace t618::core
