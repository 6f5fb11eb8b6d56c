/*
 * Turns a slider's type number into its drag style, the distance of a full drag, and the area and
 * label rectangle stored on it. applyLayout first sets a default distance of one slider height,
 * then lays a knob disc on stepped sliders, and last lets the type's own case replace what was
 * set. Distances come from the height at the time of the call, so it has to run again after a
 * resize.
 */
#include "panel/SliderSettings.h"

#include "panel/HitCurves.h"

namespace t618::gui::SliderSettings
{
namespace
{
using Rect = std::array<float, 4>;

// Frequency knobs, stepped or continuous: the disc of the knob drawn at the bottom.
const juce::Point<float> frequencyCentre { 0.816f, 1.0f };
// Radii and centres are fractions, not pixels, so they hold at any panel size; the drag constants
// count slider heights.
constexpr float frequencyRadius = 1.0f;
constexpr int frequencyDragHeights = 2;

// Voicing, mix and output level.
constexpr float driveRadius = 0.8f;
constexpr int driveDragHeights = 3;
constexpr Rect driveLabel { 0.05f, 0.72f, 0.9f, 0.3f };

const juce::Point<float> shelfCentre { 0.8f, 1.0f };
constexpr float shelfRadius = 1.0f;
constexpr int shelfDragHeights = 2;
constexpr Rect shelfLabel { 0.1f, 0.75f, 0.8f, 0.25f };

const juce::Point<float> trimCentre { 0.5f, 1.0f };
constexpr float trimRadius = 0.6f;
constexpr int trimDragHeights = 3;
constexpr Rect trimLabel { 0.0f, 0.5f, 1.0f, 0.5f };

constexpr Rect tremorLabel { 0.25f, 0.6f, 0.5f, 0.3f };

// A larger result means a finer knob: at a height of 50 pixels, 3 heights give 150 pixels of
// travel for the full range.
void setDrag (PanelSlider& s, int heights)
{
    // The framework wants a positive distance, which a collapsed panel would not give.
    s.setMouseDragSensitivity (juce::jmax (1, heights * s.getHeight()));
}

void circle (PanelSlider& s, juce::Point<float> centre, float radius, int dragHeights)
{
    s.hitShape = PanelSlider::circle;
    s.circleCentre = centre;
    s.circleRadius = radius;
    setDrag (s, dragHeights);
}

// Leaves the drag distance alone, so curve-shaped controls keep the one height applyLayout starts
// with.
void curve (PanelSlider& s, int curveIndex)
{
    s.curveIndex = curveIndex;
    s.hitShape = PanelSlider::curve;
}
} // namespace

// Separate from the hit shape: the shelf gains are listed here yet get no curve in applyLayout,
// while tremorGain has a curve but drags both ways.
bool dragsVertically (int type)
{
    switch (type)
    {
        case SliderLook::lbGain:
        case SliderLook::lmbGain:
        case SliderLook::hmbGain:
        case SliderLook::hbGain:
        case SliderLook::highPass:
        case SliderLook::lowPass:
        case SliderLook::lowShelfGain:
        case SliderLook::highShelfGain: return true;
        default: return false;
    }
}

juce::Slider::SliderStyle styleFor (int type)
{
    return dragsVertically (type) ? juce::Slider::RotaryVerticalDrag : juce::Slider::RotaryHorizontalVerticalDrag;
}

void applyLayout (PanelSlider& s, int type, bool stepped)
{
    // Must come first, since circle() overwrites it with its own distance.
    setDrag (s, 1);
    if (stepped)
        circle (s, frequencyCentre, frequencyRadius, frequencyDragHeights);

    switch (type)
    {
        case SliderLook::lbFrequency:
        case SliderLook::lmbFrequency:
        case SliderLook::hmbFrequency:
        case SliderLook::hbFrequency: circle (s, frequencyCentre, frequencyRadius, frequencyDragHeights); break;
        case SliderLook::lbGain:
        case SliderLook::lmbGain:
        case SliderLook::hmbGain:
        case SliderLook::hbGain: curve (s, HitCurves::bandGain); break;
        case SliderLook::drive:
        case SliderLook::outputGain:
            // Shares the frequency knobs' centre, but with a smaller disc and a longer drag.
            circle (s, frequencyCentre, driveRadius, driveDragHeights);
            s.labelRect = driveLabel;
            break;
        case SliderLook::highPass:
        case SliderLook::lowPass: curve (s, HitCurves::filterFader); break;
        case SliderLook::tremorGain:
            curve (s, HitCurves::tremorGain);
            s.labelRect = tremorLabel;
            break;
        case SliderLook::lowShelfFrequency:
        case SliderLook::highShelfFrequency:
            circle (s, shelfCentre, shelfRadius, shelfDragHeights);
            s.labelRect = shelfLabel;
            break;
        case SliderLook::trim:
            circle (s, trimCentre, trimRadius, trimDragHeights);
            s.labelRect = trimLabel;
            break;
        default: break; // stepped frequency, band shape, shelf gains: nothing more
    }
}
} // namespace t618::gui::SliderSettings
