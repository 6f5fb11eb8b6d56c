#pragma once

#include <juce_graphics/juce_graphics.h>

#include "display/PlotAxes.h"

namespace t618::gui
{
/** The display's still picture, drawn once into an opaque image at the pixel scale
    and kept until something it shows changes: the plot with its grid, the
    frequency labels or the piano keys under it, and the analyser's level labels
    beside it. Message thread. */
class PlotBackground
{
public:
    /** What it shows changed: drawn again before it is next used. */
    void invalidate() noexcept { dirty = true; }
    bool isDirty() const noexcept { return dirty; }
    /** Whether the image holds the picture at a pixel scale. */
    bool isDrawnAt (float pixelScale, int width, int height) const noexcept;

    void draw (const PlotAxes& axes, bool pianoOn, float pixelScale);
    const juce::Image& getImage() const noexcept { return image; }

private:
    juce::Image image;
    float scale = 1.0f;
    bool dirty = true;

    static void paintGrid (juce::Graphics& g, const PlotAxes& axes);
    static void paintFrequencyLabels (juce::Graphics& g, const PlotAxes& axes);
    static void paintAnalyserLabels (juce::Graphics& g, const PlotAxes& axes);
    static void paintPianoStrip (juce::Graphics& g, const PlotAxes& axes);
};
} // namespace t618::gui
