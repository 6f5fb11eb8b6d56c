/*
 * Draws a crosshair, a text box and a ring on a nearby analyser peak for the pointer's place in
 * the plot. follow() and leave() set the pointer state, while tracesChanged() samples the traces'
 * versions and asks for repaints. Both tracesChanged() and paint() go through getLayout(), which
 * caches one Layout and rebuilds it only when its Source differs. paint() records what it drew in
 * the shown fields, and later repaints rely on that record to clear the old pixels.
 */
#include "display/ReadoutOverlay.h"

#include "display/AnalyserFloor.h"
#include "display/DisplayPalette.h"
#include "display/DisplayTexts.h"
#include "display/SpectrumAnalyserComponent.h"
#include "look/Rounding.h"

#include <utility>

namespace t618::gui
{
namespace
{
const juce::Colour crosshair (0x40ffffff);
using palette::accent;
// Scaled by the axes' scale, these must enclose what getLayout() places. At scale 1 the box is 18
// high and stands 10 off the pointer, so 28 fits in 30; a mark 24 away with its glow of 9 needs 33
// of the 36.
constexpr int columnUnits = 36, boxReachUnits = 330, boxRowUnits = 30;
constexpr int rowReach = 3; // pixels, not scaled
constexpr float peakToleranceUnits = 24.0f;
constexpr float peakRadiusUnits = 4.5f;
} // namespace

ReadoutOverlay::ReadoutOverlay (const PlotAxes& a, const SpectrumAnalyserComponent& s) : axes (a), analyser (s)
{
    // Mouse events pass to the components beneath, so the pointer has to be handed in through
    // follow(), dragTo() and leave().
    setInterceptsMouseClicks (false, false);
}

// Requests no repaint itself: the caller passes the earlier position to repaintMovedFrom(). The
// plot's right and bottom edges are exclusive, so with a right edge of 110 an x of 109.6 rounds to
// 110 and counts as outside.
void ReadoutOverlay::follow (juce::Point<float> position)
{
    pointer = position;
    inPlot = axes.getPlotArea().contains (position.roundToInt());
}

void ReadoutOverlay::leave()
{
    // Clearing the flag first makes the coming paint draw nothing, and a second call finds it
    // false and repaints nothing.
    if (! std::exchange (inPlot, false))
        return;
    repaint (getArea (pointer));
    repaint (shownBox);
    repaint (shownPeakArea);
}

void ReadoutOverlay::repaintMovedFrom (juce::Point<float> previous)
{
    repaint (getArea (previous).getUnion (getArea (pointer)));
}

void ReadoutOverlay::tracesChanged()
{
    if (! inPlot)
        return;
    // The counter starts at 0, so the first change in the plot gets through at once; after that it
    // is every third. It stands still while the pointer is off the plot.
    if (--framesToPeak > 0)
        return;
    framesToPeak = framesPerPeak;
    // The versions must be taken before getLayout() is called, or its Source would compare equal
    // and the old peak would stay.
    inputVersion = analyser.getInputChannel().getPathVersion();
    outputVersion = analyser.getOutputChannel().getPathVersion();
    // Only the box and the peak's mark follow the traces: where they were and where
    // they are now. The traces change under them every frame, and are repainted
    // there anyway; the box and mark only when what they show changed.
    const auto& l = getLayout();
    // After a paint that drew nothing shownGeneration is 0, which no finished layout has, so the
    // box is then requested again.
    if (l.generation != shownGeneration)
    {
        repaint (shownBox);
        repaint (l.box);
    }
    if (l.hasPeak != shownHasPeak || (l.hasPeak && l.peak != shownPeak))
    {
        repaint (shownPeakArea);
        repaint (l.getPeakArea());
    }
}

// Reaches equally to both sides because the box may flip across the pointer. At scale 1 a pointer
// at (400, 200) gives x 70 to 730 and y 170 to 230 before clipping.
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

// The result is one bounding rectangle: for a pointer inside the plot, the full-height column
// joined to the full-width row spans the whole plot.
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
        // An empty rectangle still has a position that getUnion would stretch to: {0, 0, 0, 0}
        // with {100, 50, 20, 20} gives {0, 0, 120, 70}. The first non-empty part therefore starts
        // the area.
        area = area.isEmpty() ? clipped : area.getUnion (clipped);
    }
    return area;
}

//==============================================================================
bool ReadoutOverlay::Source::operator== (const Source& o) const noexcept
{
    // This is the cache's key: a new input to the layout has to be compared here too, or
    // getLayout() returns a stale one.
    return pointer == o.pointer && inputVersion == o.inputVersion && outputVersion == o.outputVersion
           && inputHidden == o.inputHidden && outputHidden == o.outputHidden && scale == o.scale && floorDb == o.floorDb
           && plot == o.plot;
}

bool ReadoutOverlay::Layout::readsAs (const Layout& o) const noexcept
{
    // Leaves out the peak's exact position, which moves the mark but not the text. peakDb is
    // already rounded, so -32.4 and -31.6 both read as -32.
    return pointer == o.pointer && scale == o.scale && plot == o.plot && frequency == o.frequency && gain == o.gain
           && hasPeak == o.hasPeak && peakFrequency == o.peakFrequency && peakDb == o.peakDb;
}

juce::Rectangle<int> ReadoutOverlay::Layout::getPeakArea() const
{
    if (! hasPeak)
        return {};
    // The glow reaches twice the mark's radius.
    const float reach = 2.0f * peakRadiusUnits * scale + 1.0f;
    return juce::Rectangle<float> (peak.x - reach, peak.y - reach, 2.0f * reach, 2.0f * reach)
        .getSmallestIntegerContainer()
        .expanded (1);
}

const ReadoutOverlay::Layout& ReadoutOverlay::getLayout()
{
    Source now;
    now.pointer = pointer;
    now.inputVersion = inputVersion;
    now.outputVersion = outputVersion;
    now.inputHidden = analyser.isInputHidden();
    now.outputHidden = analyser.isOutputHidden();
    now.scale = axes.getScale();
    now.floorDb = getAnalyserFloor();
    now.plot = axes.getPlotArea();
    // Empty text marks a layout that was never worked out; a finished one has at least the
    // separator between frequency and gain.
    if (layout.text.isNotEmpty() && static_cast<const Source&> (layout) == now)
        return layout;

    Layout key;
    // Fills the Source part only; the rest keeps its defaults, so hasPeak stays false unless a
    // peak is found below.
    static_cast<Source&> (key) = now;

    const float s = key.scale;
    const auto plot = key.plot;
    const float px = pointer.x, py = pointer.y;
    key.frequency = axes.xToFrequency (px);
    key.gain = axes.yToGain (py);
    float peakX = 0.0f, peakY = 0.0f, peakDb = 0.0f;
    // The search works in x from the plot's left edge: with the plot at 40, a pointer at 140 is
    // passed as 100, and a peak returned at 103 lies at 143.
    if (analyser.findPeakNear (px - (float) plot.getX(), peakToleranceUnits * s, peakX, peakY, peakDb))
    {
        key.hasPeak = true;
        key.peak = { (float) plot.getX() + peakX, (float) plot.getY() + peakY };
        key.peakFrequency = axes.xToFrequency (key.peak.x);
        key.peakDb = juce::roundToInt (peakDb);
    }
    // New traces mostly leave the peak's numbers as they were, if not its mark: the
    // text and its glyphs stay.
    if (layout.text.isNotEmpty() && key.readsAs (layout))
    {
        key.text = std::move (layout.text);
        key.box = layout.box;
        key.glyphs = std::move (layout.glyphs);
        // Keeping the generation tells tracesChanged() that the box needs no repaint, though the
        // mark may have moved.
        key.generation = layout.generation;
        layout = std::move (key);
        return layout;
    }

    // The pointer mostly rests while the peak moves: its numbers read as they did.
    const bool pointerReadsAsBefore =
        layout.text.isNotEmpty() && key.frequency == layout.frequency && key.gain == layout.gain;
    key.pointerText =
        pointerReadsAsBefore ? layout.pointerText : formatFrequency (key.frequency) + "   " + formatGain (key.gain);
    key.text = key.pointerText;
    if (key.hasPeak)
    {
        const float f = key.peakFrequency;
        key.text << "   " << juce::String::fromUTF8 ("\xe2\x96\xb2") << " " << formatFrequency (f) << " "
                 << noteName (nearestNote (f)) << " " << juce::String (key.peakDb) << " dB";
    }

    const juce::Font font (11.0f * s);
    const int w = roundHalfEven (font.getStringWidthFloat (key.text)) + roundHalfEven (14.0 * s),
              h = roundHalfEven (18.0 * s);
    // Right of the pointer unless that passes the plot's edge. At scale 1, with x 500, a width of
    // 200 and an edge at 640, 512 + 200 is too far, so the box starts at 288.
    int bx = roundHalfEven (px + 0.5f) + roundHalfEven (12.0 * s);
    if (bx + w > plot.getRight())
        bx = roundHalfEven (px + 0.5f) - w - roundHalfEven (12.0 * s);
    int by = roundHalfEven (py + 0.5f) - h - roundHalfEven (10.0 * s);
    if (by < plot.getY())
        by = roundHalfEven (py + 0.5f) + roundHalfEven (10.0 * s);
    key.box = { bx, by, w, h };
    // The text's layout, made once for the box and drawn from then on.
    key.glyphs.addFittedText (font, key.text, (float) bx, (float) by, (float) w, (float) h,
                              juce::Justification::centred, 1);
    // Never 0, which stands for nothing painted.
    key.generation = layout.generation + 1 == 0 ? 1 : layout.generation + 1;
    // Callers get a reference to this member, so a later getLayout() may change what they hold.
    layout = std::move (key);
    return layout;
}

void ReadoutOverlay::paint (juce::Graphics& g)
{
    // isCovered is tested before the call because calling an empty std::function throws.
    if (! inPlot || (isCovered && isCovered()))
    {
        shownBox = shownPeakArea = {};
        shownGeneration = 0;
        shownHasPeak = false;
        return;
    }
    const auto& l = getLayout();
    // Recorded before any drawing, since the clip test for the box can return early.
    shownBox = l.box;
    shownGeneration = l.generation;
    shownHasPeak = l.hasPeak;
    shownPeak = l.peak;
    shownPeakArea = l.getPeakArea();
    const float s = l.scale;
    const auto plot = l.plot;

    // The crosshair: a pixel's column and row across the plot.
    g.setColour (crosshair);
    g.fillRect (roundHalfEven (l.pointer.x), plot.getY(), 1, plot.getHeight());
    g.fillRect (plot.getX(), roundHalfEven (l.pointer.y), plot.getWidth(), 1);

    // Each shape is drawn inside a clip of its own: the renderer rasterises a shape
    // over the whole clip's bounds and cuts it by every rectangle of the clip, and
    // under the traces the clip is a row of strips across the plot.
    if (l.hasPeak)
    {
        // Restores the clip after the mark; otherwise the box would be cut to the peak's area.
        const juce::Graphics::ScopedSaveState state (g);
        if (g.reduceClipRegion (l.getPeakArea()))
        {
            const float x = l.peak.x, y = l.peak.y, r = peakRadiusUnits * s;
            g.setColour (accent.withAlpha (0.25f));
            g.fillEllipse (x - 2.0f * r, y - 2.0f * r, 4.0f * r, 4.0f * r);
            g.setColour (accent);
            g.drawEllipse (x - r, y - r, 2.0f * r, 2.0f * r, 1.5f * s);
        }
    }

    if (! g.reduceClipRegion (l.box))
        return;
    g.setColour (palette::boxFill);
    g.fillRoundedRectangle (l.box.toFloat(), 4.0f * s);
    g.setColour (palette::boxText);
    l.glyphs.draw (g);
}
} // namespace t618::gui
