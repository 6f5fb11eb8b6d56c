/*
 * Maps frequencies and levels to pixels and back, and places the piano keys. layout sets the areas
 * that the other methods measure from, so it has to run first and again after a size change.
 * Frequency runs logarithmically from the lowest frequency to half the sample rate, level linearly
 * from +range at the top to -range at the bottom.
 */
#include "display/PlotAxes.h"

#include "display/DisplayTexts.h"
#include "look/Rounding.h"

#include <cmath>

namespace t618::gui
{
namespace
{
// Keeps zero and negative frequencies away from the logarithm.
constexpr double smallestAxisFrequency = 0.001;
constexpr int rangeStripUnits = 30, rangeStripMarginUnits = 4;
// The black keys take the upper half of the strip's keys; the lower half, under
// them, holds the octave names.
constexpr float blackKeyShare = 0.5f;
} // namespace

void PlotAxes::layout (int w, int h)
{
    width = w;
    height = h;
    const double s = h / (double) designHeight;
    headerArea = { 0, 0, w, roundHalfEven (0.055 * h) };
    // Starts at the header's height plus a small gap, using the same rounding as the header so
    // that the two cannot overlap.
    plotArea = { roundHalfEven (0.015 * w), roundHalfEven (0.055 * h) + roundHalfEven (0.004 * h),
                 roundHalfEven (0.945 * w), roundHalfEven (0.9 * h) };
    labelArea = { plotArea.getX(), plotArea.getBottom() + roundHalfEven (2.0 * s), plotArea.getWidth(),
                  roundHalfEven (0.03 * h) };
}

juce::Rectangle<int> PlotAxes::getRangeWheelArea() const noexcept
{
    const double s = height / (double) designHeight;
    // The two parts are rounded one by one, so the sum can differ by a pixel from rounding 34
    // units at once.
    const int w = roundHalfEven (rangeStripMarginUnits * s) + roundHalfEven (rangeStripUnits * s);
    return { plotArea.getRight() - w, plotArea.getY(), w, plotArea.getHeight() };
}

float PlotAxes::frequencyToX (float hz) const
{
    const double lmin = std::log10 ((double) minFrequency), lmax = std::log10 (sampleRate / 2.0);
    // Frequencies off the axis land on its nearer edge.
    const double l = juce::jlimit (lmin, lmax, std::log10 (std::max ((double) hz, smallestAxisFrequency)));
    return (float) (plotArea.getX() + plotArea.getWidth() * (l - lmin) / (lmax - lmin));
}

float PlotAxes::xToFrequency (float x) const
{
    const double lmin = std::log10 ((double) minFrequency), lmax = std::log10 (sampleRate / 2.0);
    const double t = juce::jlimit (0.0, 1.0, (x - plotArea.getX()) / (double) std::max (plotArea.getWidth(), 1));
    return (float) std::pow (10.0, lmin + t * (lmax - lmin));
}

float PlotAxes::gainToY (float db) const
{
    // With a range of 12 and a plot 600 high, +6 dB lies 150 pixels below the top. Levels are not
    // limited here, so a caller may get a y outside the plot.
    const double top = range, bottom = -range;
    return (float) (plotArea.getY() + plotArea.getHeight() * ((double) db - top) / (bottom - top));
}

float PlotAxes::yToGain (float y) const
{
    const double top = range, bottom = -range;
    return (float) (top + (bottom - top) * (y - plotArea.getY()) / std::max (plotArea.getHeight(), 1));
}

float PlotAxes::frequencyMovedBy (float hz, float dx) const
{
    // A distance is a ratio on this axis: the same dx multiplies low and high frequencies alike.
    // The result is not limited to the axis.
    const double lmin = std::log10 ((double) minFrequency), lmax = std::log10 (sampleRate / 2.0);
    const double decades = dx * (lmax - lmin) / std::max (plotArea.getWidth(), 1);
    return (float) (std::max ((double) hz, smallestAxisFrequency) * std::pow (10.0, decades));
}

float PlotAxes::gainMovedBy (float db, float dy) const
{
    // Moving down lowers the gain; the full height is worth twice the range.
    return (float) (db + -2.0 * (double) range * dy / std::max (plotArea.getHeight(), 1));
}

float PlotAxes::getLevelStep() const noexcept
{
    if (range <= 3.0f)
        return 1.0f;
    if (range <= 6.0f)
        return 2.0f;
    if (range <= 12.0f)
        return 3.0f;
    return 6.0f;
}

int PlotAxes::getLevelStepCount() const noexcept
{
    // The small addition keeps a quotient just under a whole number from losing its outermost
    // step.
    return (int) std::floor (range / getLevelStep() + 0.001f);
}

int PlotAxes::lowestNote() const
{
    // Rounds up, and highestNote down, so both notes lie within the axis. At a rate of 48000 the
    // highest is 138.
    return (int) std::ceil (12.0 * std::log2 (std::max (1.0, (double) minFrequency) / 440.0) + 69.0);
}

int PlotAxes::highestNote() const
{
    return (int) std::floor (12.0 * std::log2 (std::max (1.0, sampleRate / 2.0) / 440.0) + 69.0);
}

juce::Rectangle<float> PlotAxes::keyArea (int n) const
{
    const float s = getScale();
    const float top = (float) labelArea.getY() + s;
    const float whiteH = std::max (0.0f, (float) labelArea.getBottom() - top);
    auto xOf = [this] (float note) { return frequencyToX (noteFrequency (note)); };
    if (isBlackKey (n))
    {
        // Half a semitone to either side of the note.
        const float l = xOf ((float) n - 0.5f), r = xOf ((float) n + 0.5f);
        return { l, top, std::max (0.0f, r - l), blackKeyShare * whiteH };
    }
    // A white key runs under a black neighbour to that neighbour's centre, and meets a white one
    // halfway: c starts halfway from b and ends at the centre of c sharp. Black keys therefore
    // have to be drawn over white ones.
    const float l = isBlackKey (n - 1) ? xOf ((float) (n - 1)) : xOf ((float) n - 0.5f);
    const float r = isBlackKey (n + 1) ? xOf ((float) (n + 1)) : xOf ((float) n + 0.5f);
    return { l, top, std::max (0.0f, r - l), whiteH };
}

juce::Rectangle<float> PlotAxes::octaveNameArea (int note, float nameWidth) const
{
    const auto key = keyArea (note);
    // Meant for a white key, whose lower half no black key covers.
    const float top = key.getY() + blackKeyShare * key.getHeight();
    const float left = (float) labelArea.getX(), right = (float) labelArea.getRight();
    // Centred on the key but kept within the strip; a name wider than the strip starts at its left
    // edge.
    const float x = juce::jlimit (left, std::max (left, right - nameWidth), key.getCentreX() - nameWidth / 2.0f);
    return { x, top, nameWidth, key.getBottom() - top };
}
} // namespace t618::gui
