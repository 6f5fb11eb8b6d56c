#include "display/ReadoutOverlay.h"

#include "display/DisplayPalette.h"
#include "display/DisplayTexts.h"
#include "display/SpectAnalyserComponent.h"
#include "look/Rounding.h"

namespace t618::gui
{
namespace
{
const juce::Colour crosshair (0x40ffffff);
using palette::accent;
constexpr int columnUnits = 36, boxReachUnits = 330, boxRowUnits = 30;
constexpr int rowReach = 3; // pixels, not scaled
constexpr float peakToleranceUnits = 24.0f;
} // namespace

ReadoutOverlay::ReadoutOverlay (const PlotAxes& a, const SpectAnalyserComponent& s) : axes (a), analyser (s)
{
    setInterceptsMouseClicks (false, false);
}

void ReadoutOverlay::follow (juce::Point<float> position)
{
    pointer = position;
    inPlot = axes.getPlotArea().contains (position.roundToInt());
}

void ReadoutOverlay::repaintMovedFrom (juce::Point<float> previous)
{
    repaint (getArea (previous).getUnion (getArea (pointer)));
}

juce::Rectangle<int> ReadoutOverlay::getBoxArea (juce::Point<float> p) const
{
    const float s = axes.getScale();
    const int b = roundHalfEven (boxReachUnits * s), c = roundHalfEven (boxRowUnits * s);
    return juce::Rectangle<int> ((int) p.x - b, (int) p.y - c, 2 * b, 2 * c).getIntersection (axes.getPlotArea());
}

juce::Rectangle<int> ReadoutOverlay::getColumnArea (juce::Point<float> p) const
{
    const auto plot = axes.getPlotArea();
    const int a = roundHalfEven (columnUnits * axes.getScale());
    return juce::Rectangle<int> ((int) p.x - a, plot.getY(), 2 * a, plot.getHeight()).getIntersection (plot);
}

juce::Rectangle<int> ReadoutOverlay::getArea (juce::Point<float> p) const
{
    const auto plot = axes.getPlotArea();
    const juce::Rectangle<int> parts[] { getColumnArea (p),
                                         { plot.getX(), (int) p.y - rowReach, plot.getWidth(), 2 * rowReach },
                                         getBoxArea (p) };
    juce::Rectangle<int> area;
    for (const auto& part : parts)
    {
        const auto clipped = part.getIntersection (plot);
        if (clipped.isEmpty())
            continue;
        area = area.isEmpty() ? clipped : area.getUnion (clipped);
    }
    return area;
}

void ReadoutOverlay::paint (juce::Graphics& g)
{
    if (! inPlot || (isCovered && isCovered()))
        return;
    const float s = axes.getScale();
    const auto plot = axes.getPlotArea();
    const float px = pointer.x, py = pointer.y;

    g.setColour (crosshair);
    g.drawLine ((float) roundHalfEven (px) + 0.5f, (float) plot.getY(), (float) roundHalfEven (px) + 0.5f,
                (float) plot.getBottom(), 1.0f);
    g.drawLine ((float) plot.getX(), (float) roundHalfEven (py) + 0.5f, (float) plot.getRight(),
                (float) roundHalfEven (py) + 0.5f, 1.0f);

    auto text = formatFrequency (axes.xToFrequency (px)) + "   " + formatGain (axes.yToGain (py));

    float peakX = 0.0f, peakY = 0.0f, peakDb = 0.0f;
    if (analyser.findPeakNear (px - (float) plot.getX(), peakToleranceUnits * s, peakX, peakY, peakDb))
    {
        const float x = (float) plot.getX() + peakX, y = (float) plot.getY() + peakY;
        const float r = 4.5f * s;
        g.setColour (accent.withAlpha (0.25f));
        g.fillEllipse (x - 2.0f * r, y - 2.0f * r, 4.0f * r, 4.0f * r);
        g.setColour (accent);
        g.drawEllipse (x - r, y - r, 2.0f * r, 2.0f * r, 1.5f * s);
        const float f = axes.xToFrequency (x);
        text << "   " << juce::String::fromUTF8 ("\xe2\x96\xb2") << " " << formatFrequency (f) << " "
             << noteName (nearestNote (f)) << " " << juce::String (juce::roundToInt (peakDb)) << " dB";
    }

    g.setFont (juce::Font (11.0f * s));
    const int w = roundHalfEven (g.getCurrentFont().getStringWidthFloat (text)) + roundHalfEven (14.0 * s),
              h = roundHalfEven (18.0 * s);
    int bx = roundHalfEven (px + 0.5f) + roundHalfEven (12.0 * s);
    if (bx + w > plot.getRight())
        bx = roundHalfEven (px + 0.5f) - w - roundHalfEven (12.0 * s);
    int by = roundHalfEven (py + 0.5f) - h - roundHalfEven (10.0 * s);
    if (by < plot.getY())
        by = roundHalfEven (py + 0.5f) + roundHalfEven (10.0 * s);
    palette::drawValueBox (g, text, { bx, by, w, h }, 4.0f * s);
}
} // namespace t618::gui
