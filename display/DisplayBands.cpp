/*
 * Turns a snapshot of the controls into band curves and dot positions. update refreshes the
 * response first, because the high-pass and low-pass dots take their gain from it, then places
 * each dot and reports separately whether curves or dots changed. getSpan reads the snapshot and
 * dots that update stored, so it reflects the latest update.
 */
#include "display/DisplayBands.h"

#include "model/StepTables.h"

#include <cmath>

namespace t618::gui
{
namespace
{
constexpr float lowPassDotRatio = 0.95f; // of half the sample rate, at the most
constexpr float smallestDotFrequency = 0.001f;
} // namespace

// Peaking gains come from appliedGain, not from a parameter value; shelf gains are stored as read
// and turned into decibels in update.
BandResponse::Snapshot DisplayBands::read (const core::ControlSnapshot& controls)
{
    BandResponse::Snapshot s;
    for (int k = 0; k < band::numPeaking; ++k)
    {
        s.frequency[(size_t) k] = controls.value (param::bandFreq (k));
        s.gain[(size_t) k] = controls.appliedGain[(size_t) k];
        s.shape[(size_t) k] = controls.bandShape (k);
    }
    s.highPassIndex = controls.highPassStep();
    s.lowPassIndex = controls.lowPassStep();
    s.lowShelfFrequency = controls.value (param::lowShelfFreq);
    s.lowShelfGain = controls.value (param::lowShelfGain);
    s.highShelfFrequency = controls.value (param::highShelfFreq);
    s.highShelfGain = controls.value (param::highShelfGain);
    return s;
}

DisplayBands::Changes DisplayBands::update (const core::ControlSnapshot& controls, const PlotAxes& axes)
{
    Changes changes;
    snapshot = read (controls);
    changes.curves = response.update (snapshot);

    const auto plot = axes.getPlotArea();
    for (int b = 0; b < band::count; ++b)
    {
        float f = 0.0f, g = 0.0f;
        bool active = controls.isOn (band::parametersOf (b).on);

        if (band::isPeaking (b))
        {
            f = snapshot.frequency[(size_t) b];
            g = snapshot.gain[(size_t) b];
        }
        else if (b == band::highPass)
        {
            // Off, the dot waits at the first real step.
            const int i = snapshot.highPassIndex, size = kHpfStepFreqs.size();
            if (i <= 0)
                f = size >= 2 ? kHpfStepFreqs[1] : 0.0f;
            else if (i < size)
                f = kHpfStepFreqs[i];
            g = response.gainAt (band::highPass, f);
            active = active && i > 0;
        }
        else if (b == band::lowPass)
        {
            const int i = snapshot.lowPassIndex, size = kLpfStepFreqs.size();
            // The last step counts as off, and the dot then waits at the step before it: with 10
            // steps, index 9 shows step 8 and is inactive.
            if (i < size - 1)
                f = kLpfStepFreqs[i];
            else
                f = size >= 2 ? kLpfStepFreqs[size - 2] : 0.0f;
            // Keeps the dot below half the sample rate: at 44100 Hz the limit is 0.95 * 22050 =
            // 20947.5 Hz. The gain is then read at this limited frequency.
            f = std::min (f, lowPassDotRatio * axes.getSampleRate() / 2.0f);
            g = response.gainAt (band::lowPass, f);
            active = active && i < size - 1;
        }
        else
        {
            const bool low = b == band::lowShelf;
            f = low ? snapshot.lowShelfFrequency : snapshot.highShelfFrequency;
            g = shelfGainToDb (low ? snapshot.lowShelfGain : snapshot.highShelfGain);
        }

        // The floor affects the position only; the dot still stores f itself, which may be 0.
        const float x = axes.frequencyToX (std::max (f, smallestDotFrequency));
        const float y = juce::jlimit ((float) plot.getY(), (float) plot.getBottom(), axes.gainToY (g));

        auto& dot = dots[(size_t) b];
        // Exact comparison is enough, since unchanged inputs give the same floats again.
        if (dot.x != x || dot.y != y || dot.frequency != f || dot.gain != g || dot.active != active)
        {
            dot = { x, y, f, g, active };
            changes.dots = true;
        }
    }
    return changes;
}

std::pair<float, float> DisplayBands::getSpan (int b) const
{
    const float f = getDot (b).frequency;
    if (band::isPeaking (b))
    {
        const int shape = snapshot.shape[(size_t) b];
        // Octaves to either side of the centre: at 1000 Hz a bell spans about 707 to 1414 Hz,
        // contourX2 500 to 2000, and other shapes about 595 to 1682.
        const float octaves = shape == shape::bell ? 0.5f : shape == shape::contourX2 ? 1.0f : 0.75f;
        const float lo = f * std::pow (2.0f, -octaves);
        return { lo, std::max (f * std::pow (2.0f, octaves), lo) };
    }
    if (b == band::highPass || b == band::lowShelf)
        return { 0.0f, std::max (f, 0.0f) };
    // The remaining bands reach upwards without a real limit, so 1.0e9 stands as the upper end.
    return { f, std::max (f, 1.0e9f) };
}
} // namespace t618::gui
