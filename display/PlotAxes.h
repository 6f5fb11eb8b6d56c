#pragma once

#include <juce_graphics/juce_graphics.h>

#include "core/ReferenceGeometry.h"

namespace t618::gui
{
/** Where the EQ display's parts lie and how its axes map: frequency logarithmically
    from 10 Hz to half the sample rate across the plot, level linearly over the
    display range. Geometry is in design units of a 689-unit-high display, scaled
    by the height. A value: every part of the display reads the one its display
    lays out. */
class PlotAxes
{
public:
    static constexpr float designHeight = core::ReferenceGeometry::referenceHeight;
    static constexpr float minFrequency = 10.0f;
    static constexpr float largestRange = 26.0f;

    /** The header, plot and label areas for a display of this size. */
    void layout (int width, int height);
    void setSampleRate (float rate) noexcept { sampleRate = rate; }
    /** The level axis from -range to +range dB. */
    void setRange (float db) noexcept { range = db; }

    juce::Rectangle<int> getPlotArea() const noexcept { return plotArea; }
    juce::Rectangle<int> getHeaderArea() const noexcept { return headerArea; }
    /** Under the plot: the frequency labels or the piano keys. */
    juce::Rectangle<int> getLabelArea() const noexcept { return labelArea; }
    /** The strip at the plot's right edge in which the wheel steps the range. */
    juce::Rectangle<int> getRangeWheelArea() const noexcept;
    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }
    /** Design units to pixels. */
    float getScale() const noexcept { return (float) height / designHeight; }
    float getSampleRate() const noexcept { return sampleRate; }
    float getRange() const noexcept { return range; }
    bool hasPlot() const noexcept { return width > 0 && ! plotArea.isEmpty(); }

    float frequencyToX (float hz) const;
    float xToFrequency (float x) const;
    float gainToY (float db) const;
    float yToGain (float y) const;
    /** A frequency or a level moved by a distance in pixels along its axis, without
        the axis' ends: a drag moves a band from its value wherever its dot is drawn. */
    float frequencyMovedBy (float hz, float dx) const;
    float gainMovedBy (float db, float dy) const;

    /** The level grid's step: 1, 2, 3 or 6 dB, by the range. */
    float getLevelStep() const noexcept;
    /** The grid's levels run from -count to +count steps. */
    int getLevelStepCount() const noexcept;

    /** The piano strip's notes: those whose keys lie on the frequency axis. */
    int lowestNote() const;
    int highestNote() const;
    /** Where a note's key lies on the piano strip: a white key from one design unit
        under the strip's top to its bottom, a black key the upper half of that. */
    juce::Rectangle<float> keyArea (int note) const;
    /** Where the name of a C's octave lies, the width given: under the black keys,
        centred on the C's key and within the strip. */
    juce::Rectangle<float> octaveNameArea (int note, float nameWidth) const;

private:
    juce::Rectangle<int> plotArea, headerArea, labelArea;
    int width = 0, height = 0;
    float sampleRate = 44100.0f;
    float range = largestRange;
};
} // namespace t618::gui
