/*
 * Paints the display's overlay from back to front on each call: curves first, then shading and
 * strip, then labels, note marks, dots and the hint. Positions come from the view's axes, and
 * sizes mostly from their scale, so the overlay follows the display's size. What it keeps between
 * paints is the curve layer, the hint text and the laid-out glyphs of the hint strip; the rest is
 * read afresh from the view. The order of the calls in paint decides what covers what.
 */
#include "display/OverlayPainter.h"

#include "display/BandEdits.h"
#include "display/DisplayBands.h"
#include "display/DisplayPalette.h"
#include "display/DisplayTexts.h"
#include "display/MeasuredCurve.h"
#include "display/PixelScale.h"
#include "display/PlotPointer.h"
#include "look/Rounding.h"

#include <cmath>

namespace t618::gui
{
namespace
{
using palette::accent;
using palette::plotFill;
const juce::Colour darkNumber (0xff141418), offGainGlow (0xffd43407);
// How far a dot draws from its centre: its glow (radii) and its selection ring (units).
constexpr float dotReach = 4.0f, dotRingReach = 8.0f;
constexpr int plotBorderWidth = 1; // pixels of the plot's outline, left uncovered
} // namespace

// The separators are written as UTF-8 bytes, so the text has to go through fromUTF8.
const juce::String OverlayPainter::hintStripText = juce::String::fromUTF8 (
    "Drag a dot  \xc2\xb7  Shift fine  \xc2\xb7  Ctrl one axis  \xc2\xb7  Wheel steps  \xc2\xb7  Double-click adds a "
    "band  \xc2\xb7  S solo  \xc2\xb7  E on/off  \xc2\xb7  Right-click color");
const juce::String OverlayPainter::waitingText = "Waiting for input signal...";

void OverlayPainter::paint (juce::Graphics& g, const DisplayView& view)
{
    // With an empty plot there is nothing to draw on, and even the curve layer is left alone.
    const auto plot = view.axes.getPlotArea();
    if (plot.getWidth() <= 0 || plot.getHeight() <= 0)
        return;
    curves.paint (g, view, pixelScaleOf (g));

    // An empty path means that no magnitudes have arrived yet. The rest of the overlay is still
    // painted around the waiting text.
    if (view.curve.getPath().isEmpty())
    {
        g.setColour (palette::dimText);
        g.setFont (juce::Font (13.0f * view.axes.getScale()));
        g.drawFittedText (waitingText, plot, juce::Justification::centred, 1);
    }
    // Shades the curves drawn before it, but not the labels and dots that follow.
    paintBandSpan (g, view);
    paintHintStrip (g, view);
    // Over the shading and the strip, so they never dim a label.
    paintLevelLabels (g, view);
    paintNoteMarks (g, view);
    paintDots (g, view);
    // Last, so that the hint box covers whatever lies beneath it, dots included.
    paintHint (g, view);
}

void OverlayPainter::paintLevelLabels (juce::Graphics& g, const DisplayView& view)
{
    // Inside the plot, where the analyser's traces pass: each label sits on a plate of
    // the plot's colour, so it reads the same over a full trace as over an empty plot.
    const auto& axes = view.axes;
    const float s = axes.getScale();
    const juce::Font font (10.5f * s);
    g.setFont (font);
    const float step = axes.getLevelStep();
    // Counts the steps on one side of 0 dB: a range of 12 has a step of 3, so n is 4 and the
    // labels run from -12 to +12.
    const int n = axes.getLevelStepCount();
    const int boxW = roundHalfEven (30.0 * s);
    const int pad = roundHalfEven (2.0 * s);
    for (int i = -n; i <= n; ++i)
    {
        // Computed from the index and not by adding up steps, so no rounding error builds up. A
        // negative level brings its own minus sign; a positive one needs the plus added.
        const float level = (float) i * step;
        const auto text =
            std::abs (level) < 0.01f ? juce::String ("0") : (level > 0.0f ? "+" : "") + juce::String ((int) level);
        const auto box = levelLabelBox (axes, level);
        // Text wider than the box is fitted into it, so the plate need not grow past the box's
        // width either.
        const int textW = std::min (boxW, roundHalfEven (font.getStringWidthFloat (text)));
        g.setColour (plotFill);
        // The plate starts two pads left of the text and ends one pad right of the box. At scale 1
        // the box ends 4 pixels before the plot's edge and the plate 2, so the plate stays inside.
        g.fillRoundedRectangle (box.withLeft (box.getRight() - textW - 2 * pad).withWidth (textW + 3 * pad).toFloat(),
                                2.0f * s);
        g.setColour (accent.withAlpha (0.85f));
        g.drawFittedText (text, box, juce::Justification::centredRight, 1);
    }
}

juce::Rectangle<int> OverlayPainter::levelLabelBox (const PlotAxes& axes, float level)
{
    const float s = axes.getScale();
    const auto plot = axes.getPlotArea();
    // At scale 1 a label is 12 high, so one centred on the plot's top line would begin 6 pixels
    // above it; the limit moves it to just under the border.
    const int boxH = roundHalfEven (12.0 * s), boxW = roundHalfEven (30.0 * s);
    // Centred on its line, but inside the plot's border: a label at the plot's edge
    // would cover the frequency labels or keys below it, or stick out above.
    const int y =
        juce::jlimit (plot.getY() + plotBorderWidth, std::max (plot.getY(), plot.getBottom() - plotBorderWidth - boxH),
                      roundHalfEven (axes.gainToY (level)) - boxH / 2);
    return { plot.getRight() - boxW - roundHalfEven (4.0 * s), y, boxW, boxH };
}

void OverlayPainter::paintBandSpan (juce::Graphics& g, const DisplayView& view)
{
    // A negative index means no soloed band. The upper bound is checked as well, since the index
    // goes on to getSpan and getBandColour.
    const int solo = view.edits.getSoloBand();
    if (solo < 0 || view.edits.isSoloAlone() || solo >= band::count)
        return;
    // A high pass or low pass that is switched off gets no shading, even while it is soloed.
    if ((solo == band::highPass && view.bands.isHighPassOff()) || (solo == band::lowPass && view.bands.isLowPassOff()))
        return;

    const auto& axes = view.axes;
    const auto plot = axes.getPlotArea();
    // A low end at or below 0 and a high end from 1.0e8 up stand for open sides, which reach to
    // the plot's edge. Other ends are limited to the plot, so neither shaded rectangle gets a
    // negative width from an end outside it.
    const auto [lo, hi] = view.bands.getSpan (solo);
    const float left = (float) plot.getX(), right = (float) plot.getRight();
    const float x1 = lo <= 0.0f ? left : juce::jlimit (left, right, axes.frequencyToX (lo));
    const float x2 = hi >= 1.0e8f ? right : juce::jlimit (left, right, axes.frequencyToX (hi));
    const float top = (float) plot.getY(), h = (float) plot.getHeight();

    // Darkens what lies outside the span and leaves the span itself as it was. An open side gives
    // a rectangle of no width.
    g.setColour (plotFill.withAlpha (0.72f));
    g.fillRect (left, top, x1 - left, h);
    g.fillRect (x2, top, right - x2, h);
    g.setColour (view.settings.getBandColour (solo).withAlpha (0.6f));
    // An end on the plot's edge gets no line, so a line always marks a limit inside the plot.
    if (x1 > left)
        g.drawVerticalLine (roundHalfEven (x1), top, top + h);
    if (x2 < right)
        g.drawVerticalLine (roundHalfEven (x2), top, top + h);
}

void OverlayPainter::paintHintStrip (juce::Graphics& g, const DisplayView& view)
{
    const float s = view.axes.getScale();
    const auto plot = view.axes.getPlotArea();
    const float bottom = (float) plot.getBottom();
    g.setColour (plotFill.withAlpha (0.6f));
    g.fillRect ((float) plot.getX(), bottom - 22.0f * s, (float) plot.getWidth(), 22.0f * s);

    // The text's layout is made once per size and drawn from then on.
    const int inset = roundHalfEven (6.0 * s);
    const juce::Rectangle<int> box (roundHalfEven (plot.getX()) + inset, roundHalfEven (bottom - 22.0f * s),
                                    std::max (0, roundHalfEven (plot.getWidth()) - 2 * inset),
                                    roundHalfEven (22.0 * s));
    // The glyph count covers the first paint, when nothing has been laid out. Anything else that
    // comes to affect the layout must also join this test, or the old glyphs stay.
    if (box != hintStripBox || hintStripGlyphs.getNumGlyphs() == 0)
    {
        hintStripBox = box;
        hintStripGlyphs.clear();
        // Kept to one line, which may be squeezed to 0.9 of its width before the text is cut
        // short.
        hintStripGlyphs.addFittedText (juce::Font (13.0f * s), hintStripText, (float) box.getX(), (float) box.getY(),
                                       (float) box.getWidth(), (float) box.getHeight(), juce::Justification::centred, 1,
                                       0.9f);
    }
    // The colour is not part of the stored glyphs and has to be set before they are drawn.
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    hintStripGlyphs.draw (g);
}

void OverlayPainter::paintNoteMarks (juce::Graphics& g, const DisplayView& view)
{
    if (! view.settings.isPianoOn())
        return;
    const auto& axes = view.axes;
    const float s = axes.getScale();
    const auto plot = axes.getPlotArea();
    const float plotBottom = (float) plot.getBottom();

    // Two marks follow, each optional: the key nearest to the marked band's dot, then the
    // highlighted note with its level on the curve.
    const int marked = view.getMarkedBand();
    if (marked >= 0 && marked < band::count)
    {
        // A dot may lie beyond the first or last key; the limit then picks the outermost key.
        const int n =
            juce::jlimit (axes.lowestNote(), axes.highestNote(), nearestNote (view.bands.getDot (marked).frequency));
        const auto key = axes.keyArea (n);
        const auto c = view.shownColour (marked);
        // The pale tint is one unit wider on both sides and goes under the solid key, so it shows
        // as a border around it.
        g.setColour (c.withAlpha (0.35f));
        g.fillRect (key.getX() - s, key.getY(), key.getWidth() + 2.0f * s,
                    0.85f * (float) axes.getLabelArea().getHeight());
        g.setColour (c);
        g.fillRect (key);
        g.setColour (c.withAlpha (0.9f));
        // Ties the key to the plot: from 6 units above the plot's bottom down to the key's top.
        g.drawLine (key.getCentreX(), plotBottom - 6.0f * s, key.getCentreX(), key.getY(), 1.0f);

        // The name box is centred on the key but pushed back at the plot's sides, so the name of
        // an outer key is not cut off.
        const int w = roundHalfEven (22.0 * s), h = roundHalfEven (13.0 * s);
        const int x = juce::jlimit (plot.getX(), std::max (plot.getX(), plot.getRight() - w),
                                    roundHalfEven (key.getCentreX()) - w / 2);
        const juce::Rectangle<int> box (x, (int) (key.getBottom() - (float) h - s), w, h);
        g.setColour (palette::boxFill);
        g.fillRoundedRectangle (box.toFloat(), 3.0f * s);
        g.setColour (c);
        g.setFont (juce::Font (10.0f * s, juce::Font::bold));
        g.drawFittedText (noteName (n), box, juce::Justification::centred, 1);
    }

    // A negative note means that none is highlighted.
    const int note = view.pointer.getHighlightedNote();
    if (note < 0)
        return;
    const float f = noteFrequency ((float) note);
    const float level = view.curve.levelAt (f, axes.getSampleRate());
    const float x = axes.frequencyToX (f);
    // Only the marker is limited to the plot. The text below still gives the real level, so -40 dB
    // in a range of 12 puts the marker on the bottom edge and reads -40.0 dB.
    const float y = juce::jlimit ((float) plot.getY(), plotBottom, axes.gainToY (level));
    g.setColour (accent);
    g.fillRect (axes.keyArea (note));
    g.setColour (accent.withAlpha (0.35f));
    g.drawLine (x, (float) plot.getY(), x, plotBottom, 1.0f);

    const float r = 5.5f * s;
    g.setColour (accent.withAlpha (0.25f));
    g.fillEllipse (x - 2.0f * r, y - 2.0f * r, 4.0f * r, 4.0f * r);
    g.setColour (juce::Colours::white);
    g.fillEllipse (x - r, y - r, 2.0f * r, 2.0f * r);
    g.setColour (accent);
    g.drawEllipse (x - r, y - r, 2.0f * r, 2.0f * r, 1.6f * s);

    const auto text = noteName (note) + "   " + formatFrequency (f) + "   " + formatGain (level);
    g.setFont (juce::Font (11.0f * s));
    // Measured with the context's current font, so the font must be set first.
    const int w = roundHalfEven (g.getCurrentFont().getStringWidthFloat (text)) + roundHalfEven (14.0 * s),
              h = roundHalfEven (18.0 * s);
    // The box prefers the upper right of the marker. It flips to the left where it would pass the
    // plot's right edge, and below where it would rise over the top.
    int bx = roundHalfEven (x) + roundHalfEven (12.0 * s);
    if (bx + w > plot.getRight())
        bx = roundHalfEven (x) - w - roundHalfEven (12.0 * s);
    int by = roundHalfEven (y) - h - roundHalfEven (10.0 * s);
    if (by < plot.getY())
        by = roundHalfEven (y) + roundHalfEven (10.0 * s);
    palette::drawValueBox (g, text, { bx, by, w, h }, 4.0f * s);
}

void OverlayPainter::paintDots (juce::Graphics& g, const DisplayView& view)
{
    const float s = view.axes.getScale();
    // Two passes: the singled-out dots lie on top.
    for (int pass = 0; pass < 2; ++pass)
        for (int b = 0; b < band::count; ++b)
        {
            // Pass 0 takes the plain dots and pass 1 the emphasised ones, so a dot is drawn in
            // exactly one of them.
            const bool emphasised = view.isEmphasised (b);
            if (emphasised != (pass == 1))
                continue;
            const auto& dot = view.bands.getDot (b);
            const auto c = view.shownColour (b);
            const bool peaking = band::isPeaking (b);
            const float r = (peaking ? (emphasised ? 10.5f : 9.0f) : (emphasised ? 7.5f : 6.0f)) * s;
            // Most repaints (the analyser's) cover a few rows: a dot outside them costs nothing.
            const float reach = dotReach * r + dotRingReach * s;
            // The reach must hold the widest thing drawn here: the glow of a switched-off band is
            // at most 2.6 + 1.4 = 4 radii, and the ring lies 4 units outside the dot. If either
            // grows, the constants must follow, or a partial repaint leaves pieces of it out.
            if (! g.clipRegionIntersects (
                    juce::Rectangle<float> (dot.x - reach, dot.y - reach, 2.0f * reach, 2.0f * reach)
                        .getSmallestIntegerContainer()))
                continue;

            if (dot.active)
            {
                g.setColour (c.withAlpha (emphasised ? 0.3f : 0.16f));
                g.fillEllipse (dot.x - 1.9f * r, dot.y - 1.9f * r, 3.8f * r, 3.8f * r);
            }
            else if (peaking && std::abs (dot.gain) > 0.05f)
            {
                // A switched-off band that still holds gain glows, so it is not forgotten.
                const float m = std::min (1.0f, std::abs (dot.gain) / 12.0f);
                // Grows with the gain held, boost or cut alike, up to 12 dB: 6 dB gives m = 0.5
                // and a glow of 3.3 radii.
                const float glow = (2.6f + 1.4f * m) * r;
                // Radial: the second point sets the radius, where the colour has faded out
                // completely, so the ellipse shows no rim.
                juce::ColourGradient gradient (offGainGlow.withAlpha (0.22f + 0.55f * m), dot.x, dot.y,
                                               offGainGlow.withAlpha (0.0f), dot.x + glow, dot.y, true);
                // Lies a little under the straight fade, so the light gathers near the dot: at m =
                // 1 it is 0.35 where a straight line would give 0.42.
                gradient.addColour (0.45, offGainGlow.withAlpha (0.1f + 0.25f * m));
                g.setGradientFill (gradient);
                g.fillEllipse (dot.x - glow, dot.y - glow, 2.0f * glow, 2.0f * glow);
            }

            juce::Path shape;
            // The triangles reach a little further than the circle's radius. The high pass rises
            // to the right and the low pass falls to the right, like their slopes on the plot.
            const float t = 1.15f * r;
            if (peaking)
                shape.addEllipse (dot.x - r, dot.y - r, 2.0f * r, 2.0f * r);
            else if (b == band::highPass)
                shape.addTriangle (dot.x - t, dot.y + t, dot.x + t, dot.y + t, dot.x + t, dot.y - t);
            else if (b == band::lowPass)
                shape.addTriangle (dot.x - t, dot.y - t, dot.x + t, dot.y + t, dot.x - t, dot.y + t);
            else
                shape.addRoundedRectangle (dot.x - 0.9f * r, dot.y - 0.9f * r, 1.8f * r, 1.8f * r, 1.5f * s);
            g.setColour (c);
            g.fillPath (shape);
            // White on top of the fill; a switched-off band keeps its colour and shows its state
            // by the fainter outline.
            g.setColour (juce::Colours::white.withAlpha (dot.active ? 0.92f : 0.45f));
            g.strokePath (
                shape, juce::PathStrokeType (1.6f * s, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));

            if (peaking)
            {
                // Chosen by the fill's brightness so that the number stands out: dark on a light
                // colour, white on the others.
                g.setColour ((c.getBrightness() > 0.62f ? darkNumber : juce::Colours::white)
                                 .withAlpha (dot.active ? 1.0f : 0.7f));
                g.setFont (juce::Font (11.0f * s, juce::Font::bold));
                // Bands are counted from 0 in the code and from 1 on the dots.
                g.drawFittedText (juce::String (b + 1), roundHalfEven (dot.x - r), roundHalfEven (dot.y - r),
                                  roundHalfEven (2.0f * r), roundHalfEven (2.0f * r), juce::Justification::centred, 1);
            }
            // Selection is asked separately from emphasis, which only sets size, halo and pass.
            if (view.pointer.isSelected (b))
            {
                const float ring = r + 4.0f * s;
                g.setColour (juce::Colours::white.withAlpha (0.85f));
                g.drawEllipse (dot.x - ring, dot.y - ring, 2.0f * ring, 2.0f * ring, 1.2f * s);
            }
        }
}

void OverlayPainter::paintHint (juce::Graphics& g, const DisplayView& view)
{
    if (hint.isEmpty())
        return;
    const float s = view.axes.getScale();
    const auto plot = view.axes.getPlotArea();
    g.setFont (juce::Font (12.0f * s));
    // The font set just above is the one measured here; 18 units leave 9 free on either side of
    // the text.
    const int w = roundHalfEven (g.getCurrentFont().getStringWidthFloat (hint)) + roundHalfEven (18.0 * s),
              h = roundHalfEven (22.0 * s);
    const juce::Rectangle<int> box (plot.getX() + plot.getWidth() / 2 - w / 2, plot.getY() + roundHalfEven (10.0 * s),
                                    w, h);
    g.setColour (palette::boxFill);
    g.fillRoundedRectangle (box.toFloat(), 5.0f * s);
    g.setColour (accent.withAlpha (0.9f));
    // Moved in by half a pixel so that the outline, 1 pixel wide, falls inside the filled box.
    g.drawRoundedRectangle (box.toFloat().reduced (0.5f), 5.0f * s, 1.0f);
    g.setColour (palette::boxText);
    g.drawFittedText (hint, box, juce::Justification::centred, 1);
}
} // namespace t618::gui
