/*
 * Renders the still layer of the display into one cached image. A caller asks isDrawnAt() whether
 * the cached picture still fits, calls draw() if it does not, and then takes the image. draw()
 * sizes the image in pixels and sets a scaling transform, so the static paint methods work in the
 * same unscaled coordinates as PlotAxes and share no state besides the Graphics they are given.
 * They run back to front: background and plot, grid, the strip under the plot, the level labels,
 * and last the border over the grid's line ends.
 */
#include "display/PlotBackground.h"

#include "display/AnalyserChannel.h"
#include "display/AnalyserFloor.h"
#include "display/DisplayPalette.h"
#include "display/DisplayTexts.h"
#include "display/LayerImage.h"
#include "look/Rounding.h"

#include <cmath>

namespace t618::gui
{
namespace
{
using palette::accent;
using palette::dimText;
using palette::plotFill;
// The leading byte is the alpha. The white keys are translucent and take on the background, while
// the black keys are opaque and cover the white ones they overlap.
const juce::Colour plotBorder (0x26ffffff), decadeLine (0x1effffff), minorLine (0x0cffffff);
// Light enough that the octave names stand 6 : 1 from their keys.
const juce::Colour whiteKey (0x8cffffff), blackKey (0xff15151a), cLabel (0xff101014);
constexpr int notesPerOctave = 12;
// The octave names' letters and digits stand 8 pixels tall at the reference size
// (Inter's are 0.62 of the font's height), with 2 units of the plate either side.
constexpr float octaveNameFontUnits = 13.0f, octaveNamePadUnits = 2.0f;
constexpr float labelFrequencies[] {
    20.0f, 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f, 20000.0f
};
} // namespace

// The width and height are the image's own pixels, already multiplied by the scale, not the
// display's size. The scale is compared exactly, so the caller has to pass the very value it gave
// draw().
bool PlotBackground::isDrawnAt (float p, int w, int h) const noexcept
{
    return ! dirty && image.isValid() && p == scale && image.getWidth() == w && image.getHeight() == h;
}

void PlotBackground::draw (const PlotAxes& axes, bool pianoOn, float p)
{
    const int w = roundHalfEven (axes.getWidth() * p), h = roundHalfEven (axes.getHeight() * p);
    if (w <= 0 || h <= 0)
        return;
    // Cleared after the size check, so a call with an empty size leaves the picture marked as out
    // of date.
    dirty = false;
    scale = p;
    // Opaque everywhere: without an alpha channel it is copied, not blended, on every frame.
    prepareLayer (image, w, h, juce::Image::RGB);

    juce::Graphics g (image);
    // From here on coordinates are the display's own. The transform turns them into image pixels,
    // so a scale of 2 gives twice the detail with the same layout code.
    g.addTransform (juce::AffineTransform::scale (p));
    const float s = axes.getScale();
    const auto plot = axes.getPlotArea();
    g.setColour (palette::background);
    g.fillRect (0, 0, axes.getWidth(), axes.getHeight());
    g.setColour (plotFill);
    g.fillRoundedRectangle (plot.toFloat(), 4.0f * s);
    paintGrid (g, axes);
    if (pianoOn)
        paintPianoStrip (g, axes);
    else
        paintFrequencyLabels (g, axes);
    paintAnalyserLabels (g, axes);
    g.setColour (plotBorder);
    // Half a unit in and one unit smaller, so the one-unit stroke falls inside the plot's edge
    // instead of straddling it. The limit at 0 covers a plot without any size.
    g.drawRoundedRectangle ((float) plot.getX() + 0.5f, (float) plot.getY() + 0.5f,
                            (float) std::max (0, plot.getWidth() - 1), (float) std::max (0, plot.getHeight() - 1),
                            4.0f * s, 1.0f);
}

void PlotBackground::paintGrid (juce::Graphics& g, const PlotAxes& axes)
{
    const auto plot = axes.getPlotArea();
    const float nyquist = axes.getSampleRate() / 2.0f;
    const float top = (float) plot.getY(), bottom = (float) plot.getBottom();
    auto vertical = [&] (float f, juce::Colour c)
    {
        // The decade loop overshoots the axis and relies on this check. At 44100 Hz the last
        // decade starts at 10000, so 20000 is drawn and 30000 upwards is dropped, being above
        // 22050.
        if (f < PlotAxes::minFrequency || f > nyquist)
            return;
        // Rounded and moved by half a unit, so at a scale of 1 the line fills one pixel column
        // rather than blurring over two.
        const float x = (float) roundHalfEven (axes.frequencyToX (f)) + 0.5f;
        g.setColour (c);
        g.drawLine (x, top, x, bottom, 1.0f);
    };
    if (nyquist > 10.0f)
        for (float d = 10.0f; d < nyquist; d *= 10.0f)
        {
            vertical (d, decadeLine);
            for (int k = 2; k <= 9; ++k)
                vertical ((float) k * d, minorLine);
        }

    const float step = axes.getLevelStep();
    const int n = axes.getLevelStepCount();
    const float left = (float) plot.getX(), right = (float) plot.getRight();
    for (int i = -n; i <= n; ++i)
    {
        const float level = (float) i * step;
        const float y = (float) roundHalfEven (axes.gainToY (level)) + 0.5f;
        const bool zero = std::abs (level) < 0.01f;
        g.setColour (zero ? accent.withAlpha (0.55f) : minorLine);
        g.drawLine (left, y, right, y, zero ? 1.2f : 1.0f);
    }
}

void PlotBackground::paintFrequencyLabels (juce::Graphics& g, const PlotAxes& axes)
{
    const float s = axes.getScale();
    const auto labels = axes.getLabelArea();
    g.setFont (juce::Font (11.0f * s));
    g.setColour (dimText);
    const int w = roundHalfEven (40.0 * s);
    for (float f : labelFrequencies)
    {
        // A label needs its frequency below half the sample rate: at 32000 Hz the limit is 16000,
        // so 20k is left out.
        if (f >= axes.getSampleRate() / 2.0f)
            continue;
        const auto text = f < 1000.0f ? juce::String ((int) f) : juce::String ((int) (f / 1000.0f)) + "k";
        const int x = roundHalfEven (axes.frequencyToX (f)) - w / 2;
        g.drawFittedText (text, x, labels.getY(), w, labels.getHeight(), juce::Justification::centredTop, 1);
    }
}

void PlotBackground::paintAnalyserLabels (juce::Graphics& g, const PlotAxes& axes)
{
    const float floorDb = getAnalyserFloor();
    if (floorDb > 0.01f)
        return;
    const float s = axes.getScale();
    const auto plot = axes.getPlotArea();
    g.setFont (juce::Font (10.5f * s));
    const int boxH = roundHalfEven (12.0 * s);
    g.setColour (dimText);
    const int x = plot.getRight() + roundHalfEven (3.0 * s);
    // Runs down in tens, so a floor of -90 gives 0, -10 and so on to -90. The 0.01 keeps the last
    // label when the floor is a rounding error above its round value.
    for (float L = 0.0f; L >= floorDb - 0.01f; L -= 10.0f)
    {
        const float y = (float) plot.getY() + AnalyserChannel::yForLevel (L, (float) plot.getHeight(), floorDb);
        g.drawFittedText (juce::String ((int) L), x, roundHalfEven (y) - boxH / 2, axes.getWidth() - x, boxH,
                          juce::Justification::centredLeft, 1);
    }
}

void PlotBackground::paintPianoStrip (juce::Graphics& g, const PlotAxes& axes)
{
    const float s = axes.getScale();
    const int lowest = axes.lowestNote(), highest = axes.highestNote();
    // White keys come first because the black ones are painted over them.
    for (int n = lowest; n <= highest; ++n)
    {
        if (isBlackKey (n))
            continue;
        const auto k = axes.keyArea (n);
        g.setColour (whiteKey);
        // Half a unit is left free on either side, which makes the gap between neighbours. Very
        // narrow keys still get half a unit of width.
        g.fillRect (k.getX() + 0.5f, k.getY(), std::max (0.5f, k.getWidth() - 1.0f), k.getHeight());
    }
    g.setColour (blackKey);
    for (int n = lowest; n <= highest; ++n)
        if (isBlackKey (n))
            if (const auto k = axes.keyArea (n); k.getWidth() >= 1.0f)
                g.fillRect (k);

    // Each C named under the black keys, on a plate of the white keys' own colour
    // that the gaps between the keys stop at.
    const juce::Font font (octaveNameFontUnits * s);
    g.setFont (font);
    // Blended to an opaque colour beforehand. Filling with the translucent key colour itself would
    // lighten the key a second time and leave the plate visible.
    const auto plate = palette::background.overlaidWith (whiteKey);
    for (int n = lowest; n <= highest; ++n)
    {
        if (n % notesPerOctave != 0)
            continue;
        // Note 60 is named C4: 60 / 12 - 1 = 4.
        const auto name = "C" + juce::String (n / notesPerOctave - 1);
        const auto area = axes.octaveNameArea (n, font.getStringWidthFloat (name) + 2.0f * octaveNamePadUnits * s);
        g.setColour (plate);
        g.fillRect (area);
        g.setColour (cLabel);
        g.drawText (name, area.withSizeKeepingCentre (area.getWidth(), font.getHeight()), juce::Justification::centred,
                    false);
    }
}
} // namespace t618::gui
