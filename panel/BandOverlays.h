#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The dimming overlays of switched-off bands: one panel-sized, mostly clear
// picture per band. Only the part of the panel a band's overlay covers is
// repainted when the band changes.
namespace t618::gui::BandOverlays
{
inline constexpr int numBands = 4;

/** The bounding box of an image's visible (non-zero alpha) pixels, in image
    pixels; empty for an invalid or fully clear image. */
juce::Rectangle<int> visibleBox (const juce::Image& image);

/** The overlay pictures of LB, LMB, HMB, HB, decoded once per process. */
const std::array<juce::Image, numBands>& images();

/** The visible boxes of the four overlays, measured by the first caller of the
    process and shared by every panel after it. */
const std::array<juce::Rectangle<int>, numBands>& boxes();

/** How often the boxes have been measured in this process: 0 before the first panel, then 1. */
int boxMeasurements();

/** Test hook: the next boxes() measures again, as the first caller of a process does. */
void resetBoxesForTests();

/** A box of an image scaled to a panel of the given bounds, rounded outwards,
    grown by 2 pixels and clipped to the panel. */
juce::Rectangle<int> areaInPanel (juce::Rectangle<int> box, const juce::Image& image, juce::Rectangle<int> panel);
} // namespace t618::gui::BandOverlays
