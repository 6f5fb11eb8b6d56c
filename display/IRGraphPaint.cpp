// What the display draws: the cached background (grid, labels, piano strip), the
// cached curve layer (band curves and measured curve) and the live layer above
// the analyser (solo span, hint strip, note marks, dots, hint box, readout).

#include "display/IRGraph.h"

#include "display/AnalyserFloor.h"
#include "display/EdgeClippedLine.h"
#include "display/FrameComposer.h"
#include "display/PixelScale.h"
#include "look/Rounding.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace t618::gui
{
namespace
{
const juce::Colour background (0xff141418), plotFill (0xff0e0e12), plotBorder (0x26ffffff);
const juce::Colour decadeLine (0x1effffff), minorLine (0x0cffffff), accent (0xfff2b134);
const juce::Colour dimText (0x73ffffff), whiteKey (0x5cffffff), blackKey (0xff15151a), cLabel (0xff101014);
const juce::Colour curveColour (0xfff4f4f4), boxFill (0xe0202026), boxText (0xffe8e8e8), crosshair (0x40ffffff);
const juce::Colour darkNumber (0xff141418), offGainGlow (0xffd43407);
const char* const noteNames[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
constexpr int notesPerOctave = 12;
// A band whose gain stays under this at every table frequency is not drawn. bandCurveBounds and
// paintBandCurve both use it and must agree on it.
constexpr float flatRowDb = 0.02f;
constexpr float bandCurveOvershoot = 4.0f; // pixels a band curve runs beyond the plot's edges
constexpr float inactiveSaturation = 0.55f, inactiveBrightness = 0.62f;
// How far a dot draws from its centre: its glow (radii) and its selection ring (units).
constexpr float dotReach = 4.0f, dotRingReach = 8.0f;
constexpr float labelFrequencies[] {
    20.0f, 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f, 20000.0f
};

// The remainder is taken twice so that negative notes work too: note -1 becomes 11, a B and a
// white key. A single % would give -1.
bool isBlackKey (int note)
{
    const int pc = ((note % notesPerOctave) + notesPerOctave) % notesPerOctave;
    return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
}

// Distance in dB between the level lines. A range of 12 gives steps of 3 and lines at -12, -9 and
// so on up to +12; a range of 26 gives steps of 6 and outermost lines at -24 and +24.
float levelStep (float range)
{
    if (range <= 3.0f)
        return 1.0f;
    if (range <= 6.0f)
        return 2.0f;
    if (range <= 12.0f)
        return 3.0f;
    return 6.0f;
}

juce::String levelText (float db)
{
    // Covers what would round to zero at one decimal, so that -0.03 is not shown as -0.0.
    if (std::abs (db) < 0.05f)
        return "0.0 dB";
    return (db > 0.0f ? "+" : "") + juce::String (db, 1) + " dB";
}

/** A cached layer's image at the wanted pixel size: reused (cleared) when it has it. */
void prepareLayer (juce::Image& image, int w, int h, juce::Image::PixelFormat format = juce::Image::ARGB)
{
    if (image.isValid() && image.getWidth() == w && image.getHeight() == h && image.getFormat() == format)
        image.clear (image.getBounds());
    else
        image = juce::Image (format, w, h, true);
}

void drawBox (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, float corner)
{
    g.setColour (boxFill);
    g.fillRoundedRectangle (box.toFloat(), corner);
    g.setColour (boxText);
    g.drawFittedText (text, box, juce::Justification::centred, 1);
}
} // namespace

const juce::String IRGraph::hintStripText = juce::String::fromUTF8 (
    "Drag a dot  \xc2\xb7  Shift fine  \xc2\xb7  Ctrl one axis  \xc2\xb7  Wheel steps  \xc2\xb7  Double-click adds a "
    "band  \xc2\xb7  S solo  \xc2\xb7  E on/off  \xc2\xb7  Right-click color");
const juce::String IRGraph::waitingText = "Waiting for input signal...";

// Note 60 gives C4: 60 / 12 is 5, less 1. The division rounds down, not towards zero, so the
// octave also holds for negative notes.
juce::String IRGraph::noteName (int note)
{
    const int pc = ((note % notesPerOctave) + notesPerOctave) % notesPerOctave;
    const int octave = (int) std::floor (note / (double) notesPerOctave) - 1;
    return juce::String (noteNames[pc]) + juce::String (octave);
}

// Equal temperament with note 69 at 440 Hz; 12 notes more double the frequency. Fractions are
// allowed, and pianoKeyGeometry uses half notes for the edges of keys.
float IRGraph::noteFrequency (float note)
{
    return 440.0f * std::pow (2.0f, (note - 69.0f) / 12.0f);
}

// The inverse of noteFrequency, rounded: 450 Hz gives 69.39 and so note 69. Frequencies below 1 Hz
// count as 1, which keeps zero and negative values out of the logarithm.
int IRGraph::nearestNote (float hz)
{
    return (int) std::lround (12.0 * std::log2 (std::max (1.0, (double) hz) / 440.0) + 69.0);
}

// Rounded up here and down in highestPianoNote, so that the centre of each key lies between the
// lowest frequency and half the sample rate. For a lowest frequency of 20 Hz, 15.49 becomes note
// 16; at a sample rate of 48 kHz the highest note is 138.
int IRGraph::lowestPianoNote() const
{
    return (int) std::ceil (12.0 * std::log2 (std::max (1.0, (double) minFrequency) / 440.0) + 69.0);
}

int IRGraph::highestPianoNote() const
{
    return (int) std::floor (12.0 * std::log2 (std::max (1.0, sampleRate / 2.0) / 440.0) + 69.0);
}

juce::Colour IRGraph::dotColour (int band) const
{
    auto c = bandColours[(size_t) band];
    if (! dots[(size_t) band].active)
        c = c.withMultipliedSaturation (inactiveSaturation).withMultipliedBrightness (inactiveBrightness);
    return c;
}

//==============================================================================
void IRGraph::paint (juce::Graphics& g)
{
    // One opaque picture: a repaint copies it, however many layers it holds.
    const float p = pixelScaleOf (g);
    // Brings frameImage up to date first; what follows is a copy. If no frame could be made yet,
    // nothing is painted.
    prepareFrame (p);
    if (! frameImage.isValid())
        return;
    if (frameScale == 1.0f && ! std::exchange (wholeRepaintAsked, false))
    {
        // The few strips a frame changes, as an image fill of the clip's rectangles:
        // drawing the image would first build an edge table over all of it.
        g.setTiledImageFill (frameImage, 0, 0, 1.0f);
        g.fillRect (getLocalBounds());
    }
    else if (frameScale == 1.0f)
    {
        g.drawImageAt (frameImage, 0, 0);
    }
    else
        g.drawImageTransformed (frameImage, juce::AffineTransform::scale (1.0f / frameScale));
}

// Marks the overlay for drawing. Several changes in a row end in one handleAsyncUpdate, because a
// pending update is not queued twice. Before the first frame there is nothing to patch, so a
// normal repaint builds it.
void IRGraph::overlayChanged()
{
    overlayDirty = true;
    if (frameImage.isValid())
        triggerAsyncUpdate();
    else
        repaint();
}

void IRGraph::handleAsyncUpdate()
{
    if (! overlayDirty)
        return;
    // The frame can be patched only when it has the present size and its background is current.
    // Otherwise overlayDirty stays set and the next paint builds the frame through prepareFrame.
    if (! frameImage.isValid() || frameScale <= 0.0f || backgroundDirty
        || frameImage.getWidth() != roundHalfEven (getWidth() * frameScale)
        || frameImage.getHeight() != roundHalfEven (getHeight() * frameScale))
    {
        wholeRepaintAsked = true;
        repaint();
        return;
    }
    // Only where the overlay's pixels changed: composed, and repainted.
    const auto changed = renderOverlayImage (frameScale);
    // Has to follow renderOverlayImage, which fills the spans this reads. The frame gets its new
    // pixels here; the repaint after it just copies them to the screen.
    composeOverlayChanges();
    repaintPhysical (changed);
}

// Asks for a repaint of an area given in the frame's pixels. At a scale of 1.5 the area (30, 15,
// 15, 6) becomes (20, 10, 10, 4) in units and (19, 9, 12, 6) with the spare unit.
void IRGraph::repaintPhysical (juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;
    // Physical pixels back to units, with one unit to spare for the rounding.
    const auto units = (area.toFloat() / frameScale).getSmallestIntegerContainer().expanded (1);
    // Above half of the component, paint at scale 1 draws the image as a whole instead of filling
    // the clip's rectangles.
    if (units.getWidth() * units.getHeight() * 2 > getWidth() * getHeight())
        wholeRepaintAsked = true;
    repaint (units);
}

juce::Point<int> IRGraph::plotOriginAt (float p) const
{
    return { roundHalfEven (plotArea.getX() * p), roundHalfEven (plotArea.getY() * p) };
}

// Brings the frame up to date at scale p in a fixed order: background, overlay, then either the
// whole composition or just the changed parts. The background and the overlay are drawn again only
// if they are dirty or have another size or scale, so a paint without changes does little more
// than ask the analyser for its trace changes.
void IRGraph::prepareFrame (float p)
{
    const int w = roundHalfEven (getWidth() * p), h = roundHalfEven (getHeight() * p);
    if (w <= 0 || h <= 0)
        return;
    bool whole = ! frameImage.isValid() || frameImage.getWidth() != w || frameImage.getHeight() != h || frameScale != p;
    if (backgroundDirty || ! backgroundImage.isValid() || p != backgroundScale || backgroundImage.getWidth() != w
        || backgroundImage.getHeight() != h)
    {
        renderBackground (p);
        whole = true;
    }
    juce::Rectangle<int> overlayArea;
    // curveDirty counts here because the curve layer is drawn into the overlay.
    if (overlayDirty || curveDirty || ! overlayImage.isValid() || p != overlayScale || overlayImage.getWidth() != w
        || overlayImage.getHeight() != h)
        overlayArea = renderOverlayImage (p);
    if (whole)
    {
        analyser.takeTraceChanges (p); // the traces at this scale; all of them are composed now
        if (! frameImage.isValid() || frameImage.getWidth() != w || frameImage.getHeight() != h)
            frameImage = juce::Image (juce::Image::RGB, w, h, false);
        // Set before composer() is called, which works out the plot's origin from it.
        frameScale = p;
        composer().compose (frameImage.getBounds());
        return;
    }
    if (! overlayArea.isEmpty())
        composeOverlayChanges();
    // With the backdrop the analyser can draw its changes straight into the frame;
    // composeTraceChanges then finds them marked as composed and leaves them.
    const auto where = backdrop();
    composeTraceChanges (analyser.takeTraceChanges (p, &where));
}

// Composes the changed part of each row rather than the rectangle around all changes, so rows that
// did not change between two moved dots are left out.
void IRGraph::composeOverlayChanges()
{
    auto compose = composer();
    for (const auto& span : overlaySpans)
        compose.compose ({ span.first, span.row, span.end - span.first, 1 });
}

TraceColumns::Backdrop IRGraph::backdrop()
{
    return { frameImage, backgroundImage, overlayImage, plotOriginAt (frameScale) };
}

void IRGraph::composeTraceChanges (const SpectAnalyserComponent::TraceChanges& changes)
{
    // Changes the traces drew on into the frame are in it already.
    if (changes.composed || changes.isEmpty())
        return;
    auto compose = composer();
    if (changes.whole)
        compose.compose (analyser.getTracesImage().getBounds() + plotOriginAt (frameScale));
    else if (changes.rows != nullptr)
        for (const auto& area : changes.areas)
            compose.composeColumns (*changes.rows, area);
}

FrameComposer IRGraph::composer()
{
    return { frameImage, backgroundImage, analyser.getTracesImage(), plotOriginAt (frameScale), overlayImage };
}

// Brings new traces to the screen without composing the whole frame: the changed columns go into
// the frame, and repaints are asked for those areas. A frame that cannot be patched yet is left to
// the next paint.
void IRGraph::presentTraces()
{
    // An overlay waiting to be drawn goes first, so the traces compose over the new one.
    if (overlayDirty || curveDirty)
    {
        // The overlay is drawn now instead of by the pending update. overlayDirty has to be set
        // even when just the curve changed, because handleAsyncUpdate returns at once without it.
        cancelPendingUpdate();
        overlayDirty = true;
        handleAsyncUpdate();
    }
    // Until the frame is drawn at a scale, or while a layer waits to be drawn again,
    // the next paint composes everything.
    if (! frameImage.isValid() || frameScale <= 0.0f || overlayDirty || backgroundDirty)
    {
        if (analyser.getTracesImage().isValid())
            repaint (analyser.getBounds());
        return;
    }
    const float p = frameScale;
    const auto where = backdrop();
    const auto changes = analyser.takeTraceChanges (p, &where);
    if (changes.isEmpty())
        return;
    composeTraceChanges (changes);
    const auto origin = plotOriginAt (p);
    // A copy, since changes is const and the readout's area is added to the list. The areas are in
    // physical pixels relative to the plot, so the readout's box is moved and scaled to match
    // before the loop adds the origin to each.
    auto areas = changes.areas;
    // The readout names the peak near the pointer: its box follows the traces.
    if (readoutShown)
        areas.add (
            ((getReadoutBoxArea (pointerPos) - analyser.getPosition()).toFloat() * p).getSmallestIntegerContainer());
    for (const auto& area : areas)
    {
        // Physical pixels back to units, with one unit to spare for the rounding.
        const auto units = ((area + origin).toFloat() / p).getSmallestIntegerContainer().expanded (1);
        repaint (units.getIntersection (plotArea));
    }
}

// Draws the overlay anew and finds out what changed against the last one. overlaySpans receives
// the changed part of each row, and the returned rectangle encloses them all; it is empty when
// both pictures are the same.
juce::Rectangle<int> IRGraph::renderOverlayImage (float p)
{
    const int w = roundHalfEven (getWidth() * p), h = roundHalfEven (getHeight() * p);
    overlayDirty = false;
    // Worked out before the swap and the new scale, both of which would spoil the comparison.
    const bool comparable =
        overlayImage.isValid() && overlayScale == p && overlayImage.getWidth() == w && overlayImage.getHeight() == h;
    overlayScale = p;
    // Keeps the last drawing for the comparison and takes the older image for the new one, so once
    // both exist no memory is allocated while the size stays the same.
    std::swap (overlayImage, previousOverlay);
    prepareLayer (overlayImage, w, h);
    {
        juce::Graphics g (overlayImage);
        g.addTransform (juce::AffineTransform::scale (p));
        paintOverlay (g);
    }
    overlaySpans.clear();
    if (! comparable)
    {
        for (int y = 0; y < h; ++y)
            overlaySpans.push_back ({ y, 0, w });
        return overlayImage.getBounds();
    }

    // The rows that differ from the last drawing, each from its first to its last
    // differing pixel: a moving dot or band touches a part of the display only.
    const juce::Image::BitmapData now (overlayImage, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData before (previousOverlay, juce::Image::BitmapData::readOnly);
    int left = w, right = 0, top = h, bottom = 0;
    const auto rowBytes = (size_t) w * sizeof (juce::PixelARGB);
    for (int y = 0; y < h; ++y)
    {
        const auto* a = reinterpret_cast<const juce::uint32*> (now.getLinePointer (y));
        const auto* b = reinterpret_cast<const juce::uint32*> (before.getLinePointer (y));
        // The quick test skips equal rows and is what makes the two searches below end: past it,
        // at least one pixel of the row differs.
        if (std::memcmp (a, b, rowBytes) == 0)
            continue;
        int first = 0, last = w - 1;
        while (a[first] == b[first])
            ++first;
        while (a[last] == b[last])
            --last;
        // The end is exclusive: differing pixels 10 to 14 give 10 and 15, a width of 5.
        overlaySpans.push_back ({ y, first, last + 1 });
        left = std::min (left, first);
        right = std::max (right, last + 1);
        top = std::min (top, y);
        bottom = y + 1;
    }
    // Without a differing row, top is still h and bottom still 0, which gives an empty rectangle.
    return top < bottom ? juce::Rectangle<int> (left, top, right - left, bottom - top) : juce::Rectangle<int>();
}

// Draws the parts that change rarely. It runs again when backgroundDirty is set or the size or
// scale differs, so a change to anything drawn here, such as the range, the sample rate, pianoOn
// or the analyser's floor, has to set that flag.
void IRGraph::renderBackground (float p)
{
    const int w = roundHalfEven (getWidth() * p), h = roundHalfEven (getHeight() * p);
    if (w <= 0 || h <= 0)
        return;
    backgroundDirty = false;
    backgroundScale = p;
    // Opaque everywhere: without an alpha channel it is copied, not blended, on every frame.
    prepareLayer (backgroundImage, w, h, juce::Image::RGB);

    juce::Graphics g (backgroundImage);
    g.addTransform (juce::AffineTransform::scale (p));
    const float s = getScale();
    g.setColour (background);
    g.fillRect (getLocalBounds());
    g.setColour (plotFill);
    g.fillRoundedRectangle (plotArea.toFloat(), 4.0f * s);
    paintGrid (g);
    if (pianoOn)
        paintPianoStrip (g);
    else
        paintFrequencyLabels (g);
    paintAnalyserLabels (g);
    g.setColour (plotBorder);
    // The half unit puts the line on pixel centres at scale 1, and the width and height less 1
    // keep it inside the plot. Drawn last, the border covers the ends of the grid lines.
    g.drawRoundedRectangle ((float) plotArea.getX() + 0.5f, (float) plotArea.getY() + 0.5f,
                            (float) std::max (0, plotArea.getWidth() - 1),
                            (float) std::max (0, plotArea.getHeight() - 1), 4.0f * s, 1.0f);
}

void IRGraph::paintGrid (juce::Graphics& g)
{
    const float nyquist = sampleRate / 2.0f;
    const float top = (float) plotArea.getY(), bottom = (float) plotArea.getBottom();
    auto vertical = [&] (float f, juce::Colour c)
    {
        if (f < minFrequency || f > nyquist)
            return;
        // Rounded and moved by half a unit, so that a line one unit wide fills one column at scale
        // 1 instead of blurring over two.
        const float x = (float) roundHalfEven (frequencyToX (f)) + 0.5f;
        g.setColour (c);
        g.drawLine (x, top, x, bottom, 1.0f);
    };
    // Each decade adds its own line and the multiples 2 to 9. At 48 kHz the last decade starts at
    // 10 kHz: the line at 20 kHz is drawn, and those from 30 kHz on are dropped by the test in
    // vertical.
    if (nyquist > 10.0f)
        for (float d = 10.0f; d < nyquist; d *= 10.0f)
        {
            vertical (d, decadeLine);
            for (int k = 2; k <= 9; ++k)
                vertical ((float) k * d, minorLine);
        }

    const float range = dbTop, step = levelStep (range);
    // The small addend keeps a quotient such as 3.9999999 from losing its outermost lines.
    const int n = (int) std::floor (range / step + 0.001f);
    const float left = (float) plotArea.getX(), right = (float) plotArea.getRight();
    for (int i = -n; i <= n; ++i)
    {
        const float level = (float) i * step;
        const float y = (float) roundHalfEven (gainToY (level)) + 0.5f;
        const bool zero = std::abs (level) < 0.01f;
        g.setColour (zero ? accent.withAlpha (0.55f) : minorLine);
        g.drawLine (left, y, right, y, zero ? 1.2f : 1.0f);
    }
}

void IRGraph::paintFrequencyLabels (juce::Graphics& g)
{
    const float s = getScale();
    g.setFont (juce::Font (11.0f * s));
    g.setColour (dimText);
    const int w = roundHalfEven (40.0 * s);
    for (float f : labelFrequencies)
    {
        // A frequency at or above half the sample rate gets no label: at 32 kHz, 20k is left out.
        if (f >= sampleRate / 2.0f)
            continue;
        const auto text = f < 1000.0f ? juce::String ((int) f) : juce::String ((int) (f / 1000.0f)) + "k";
        const int x = roundHalfEven (frequencyToX (f)) - w / 2;
        g.drawFittedText (text, x, labelArea.getY(), w, labelArea.getHeight(), juce::Justification::centredTop, 1);
    }
}

void IRGraph::paintLevelLabels (juce::Graphics& g)
{
    // Inside the plot, where the analyser's traces pass: each label sits on a plate of
    // the plot's colour, so it reads the same over a full trace as over an empty plot.
    const float s = getScale();
    const juce::Font font (10.5f * s);
    g.setFont (font);
    // Range, step and count are worked out as in paintGrid, so that each label sits on its line; a
    // change there needs the same change here.
    const float range = dbTop, step = levelStep (range);
    const int n = (int) std::floor (range / step + 0.001f);
    const int boxH = roundHalfEven (12.0 * s), boxW = roundHalfEven (30.0 * s);
    const int boxX = plotArea.getRight() - boxW - roundHalfEven (4.0 * s);
    const int pad = roundHalfEven (2.0 * s);
    for (int i = -n; i <= n; ++i)
    {
        const float level = (float) i * step;
        const auto text =
            std::abs (level) < 0.01f ? juce::String ("0") : (level > 0.0f ? "+" : "") + juce::String ((int) level);
        const juce::Rectangle<int> box (boxX, roundHalfEven (gainToY (level)) - boxH / 2, boxW, boxH);
        const int textW = std::min (boxW, roundHalfEven (font.getStringWidthFloat (text)));
        g.setColour (plotFill);
        // The plate has two pads to the left of the text and one to the right. With s = 1 and a
        // text 16 wide it starts 20 before the box's right edge and ends 2 after it.
        g.fillRoundedRectangle (box.withLeft (box.getRight() - textW - 2 * pad).withWidth (textW + 3 * pad).toFloat(),
                                2.0f * s);
        g.setColour (accent.withAlpha (0.85f));
        g.drawFittedText (text, box, juce::Justification::centredRight, 1);
    }
}

void IRGraph::paintAnalyserLabels (juce::Graphics& g)
{
    const float floorDb = getAnalyserFloor();
    if (floorDb > 0.01f)
        return;
    const float s = getScale();
    g.setFont (juce::Font (10.5f * s));
    const int boxH = roundHalfEven (12.0 * s);
    g.setColour (dimText);
    const int x = plotArea.getRight() + roundHalfEven (3.0 * s);
    // Counted down from 0 dB in steps of 10. A floor of -90 gives ten labels; the margin of 0.01
    // keeps the last one when the floor is slightly off a multiple of 10.
    for (float L = 0.0f; L >= floorDb - 0.01f; L -= 10.0f)
    {
        const float y =
            (float) plotArea.getY() + SpectAnalyserChannel::yForLevel (L, (float) plotArea.getHeight(), floorDb);
        g.drawFittedText (juce::String ((int) L), x, roundHalfEven (y) - boxH / 2, getWidth() - x, boxH,
                          juce::Justification::centredLeft, 1);
    }
}

// Key n's rectangle in the component's units. Black keys are one semitone wide, centred on the
// note. White keys reach under a black neighbour up to its centre, but stop halfway to a white
// one: E (64) runs from the centre of D# (63) to 64.5. Such overlaps need the black keys drawn
// after the white ones.
juce::Rectangle<float> IRGraph::pianoKeyGeometry (int n) const
{
    const float s = getScale();
    const float top = (float) labelArea.getY() + s;
    const float whiteH = 0.9f * std::max (0.0f, (float) labelArea.getHeight() - s);
    auto xOf = [this] (float note) { return frequencyToX (noteFrequency (note)); };
    if (isBlackKey (n))
    {
        const float l = xOf ((float) n - 0.5f), r = xOf ((float) n + 0.5f);
        return { l, top, std::max (0.0f, r - l), 0.6f * whiteH };
    }
    const float l = isBlackKey (n - 1) ? xOf ((float) (n - 1)) : xOf ((float) n - 0.5f);
    const float r = isBlackKey (n + 1) ? xOf ((float) (n + 1)) : xOf ((float) n + 0.5f);
    return { l, top, std::max (0.0f, r - l), whiteH };
}

void IRGraph::paintPianoStrip (juce::Graphics& g)
{
    const float s = getScale();
    const int lowest = lowestPianoNote(), highest = highestPianoNote();
    for (int n = lowest; n <= highest; ++n)
    {
        if (isBlackKey (n))
            continue;
        const auto k = pianoKeyGeometry (n);
        g.setColour (whiteKey);
        g.fillRect (k.getX() + 0.5f, k.getY(), std::max (0.5f, k.getWidth() - 1.0f), k.getHeight());
    }
    g.setColour (blackKey);
    for (int n = lowest; n <= highest; ++n)
        if (isBlackKey (n))
            if (const auto k = pianoKeyGeometry (n); k.getWidth() >= 1.0f)
                g.fillRect (k);

    // Each C named under the black keys, centred on its key; an octave apart, the
    // names have room even where a key is narrower than its name.
    g.setFont (juce::Font (8.0f * s, juce::Font::bold));
    g.setColour (cLabel);
    const int w = roundHalfEven (20.0 * s);
    for (int n = lowest; n <= highest; ++n)
    {
        if (n % notesPerOctave != 0)
            continue;
        const auto k = pianoKeyGeometry (n);
        g.drawFittedText ("C" + juce::String (n / notesPerOctave - 1), roundHalfEven (k.getCentreX()) - w / 2,
                          roundHalfEven (k.getY() + 0.55f * k.getHeight()), w, roundHalfEven (0.45f * k.getHeight()),
                          juce::Justification::centred, 1);
    }
}

//==============================================================================
bool IRGraph::BandsKey::operator== (const BandsKey& o) const
{
    // Compares everything the cached picture of the bands depends on. A new input to
    // paintBandCurve has to be added to BandsKey, here and in makeBandsKey, or the old picture
    // stays on display after it changes.
    return pixelScale == o.pixelScale && plot == o.plot && height == o.height && sampleRate == o.sampleRate
           && dbBottom == o.dbBottom && dbTop == o.dbTop && tableVersion == o.tableVersion && hovered == o.hovered
           && drag == o.drag && bubble == o.bubble && solo == o.solo && rowVersions == o.rowVersions
           && colours == o.colours && active == o.active;
}

// The focused band gets -1 as its row version. While one band is dragged its row keeps changing,
// yet the key stays equal if nothing else changes, and the picture of the other bands is reused.
IRGraph::BandsKey IRGraph::makeBandsKey (float p) const
{
    BandsKey key;
    key.pixelScale = p;
    key.plot = plotArea;
    key.height = getHeight();
    key.sampleRate = sampleRate;
    key.dbBottom = dbBottom;
    key.dbTop = dbTop;
    key.tableVersion = bandResponse.getTableVersion();
    key.hovered = hoveredBand;
    key.drag = dragBand;
    key.bubble = bubbleBand;
    key.solo = soloBand;
    for (int b = 0; b < numBands; ++b)
    {
        // The focused band is drawn on top of the cached picture, not into it.
        key.rowVersions[(size_t) b] = b == hoveredBand || b == dragBand ? -1 : bandResponse.getRowVersion (b);
        key.colours[(size_t) b] = bandColours[(size_t) b].getARGB();
        key.active[(size_t) b] = dots[(size_t) b].active;
    }
    return key;
}

// Draws the bands that are neither hovered nor dragged, relative to the plot's corner, and
// collects in bandsContent the area they cover. renderCurveImage uses that area to limit its
// copying.
void IRGraph::renderBandsImage (float p, int w, int h)
{
    prepareLayer (bandsImage, w, h);
    juce::Graphics g (bandsImage);
    g.addTransform (juce::AffineTransform::scale (p));
    bandsContent = {};
    for (int b = 0; b < numBands; ++b)
        if (b != hoveredBand && b != dragBand)
            bandsContent = bandsContent.getUnion (paintBandCurve (g, b));
}

// Builds the curve layer from three parts: the cached picture of the resting bands, the focused
// band, and the measured curve on top. The area they cover is worked out before anything is drawn,
// because the old pixels in it have to be replaced first.
void IRGraph::renderCurveImage (float p)
{
    curveDirty = false;
    curveScale = p;
    const int w = std::max (1, roundHalfEven (plotArea.getWidth() * p)),
              h = std::max (1, roundHalfEven (plotArea.getHeight() * p));

    const auto key = makeBandsKey (p);
    if (! (key == bandsKey) || ! bandsImage.isValid() || bandsImage.getWidth() != w || bandsImage.getHeight() != h)
    {
        renderBandsImage (p, w, h);
        bandsKey = key;
    }

    // Not cleared: pixels outside curveContent may hold anything, and paintOverlay takes nothing
    // from there.
    if (! curveImage.isValid() || curveImage.getWidth() != w || curveImage.getHeight() != h)
        curveImage = juce::Image (juce::Image::ARGB, w, h, false);

    const float s = getScale();
    const int focused = dragBand >= 0 ? dragBand : hoveredBand;
    auto local = curvePath;
    local.applyTransform (juce::AffineTransform::translation ((float) -plotArea.getX(), (float) -plotArea.getY()));
    auto content = bandsContent;
    if (focused >= 0)
        content = content.getUnion (bandCurveBounds (focused));
    if (! curvePath.isEmpty())
        content = content.getUnion (local.getBounds().expanded (3.0f * s + 1.0f));

    // Only the part with something drawn in it is refreshed here and later blended
    // over the analyser; what lies outside it is never shown.
    curveContent = (content * p).getSmallestIntegerContainer().expanded (2).getIntersection (curveImage.getBounds());
    if (! curveContent.isEmpty())
    {
        const juce::Image::BitmapData from (bandsImage, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData to (curveImage, juce::Image::BitmapData::writeOnly);
        const auto bytes = (size_t) (curveContent.getWidth() * from.pixelStride);
        // Overwriting whole pixels, transparent ones included, removes the last curve without a
        // separate clearing. Both images have the same format, which a plain copy of bytes needs.
        for (int y = curveContent.getY(); y < curveContent.getBottom(); ++y)
            std::memcpy (to.getPixelPointer (curveContent.getX(), y), from.getPixelPointer (curveContent.getX(), y),
                         bytes);
    }

    juce::Graphics g (curveImage);
    g.addTransform (juce::AffineTransform::scale (p));
    if (focused >= 0)
        paintBandCurve (g, focused);
    if (! curvePath.isEmpty())
    {
        g.setColour (curveColour.withAlpha (0.14f));
        g.strokePath (local,
                      juce::PathStrokeType (6.0f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (curveColour);
        g.strokePath (local,
                      juce::PathStrokeType (2.0f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

// The area paintBandCurve will draw in, found without building its path. It must not be too small:
// pixels outside curveContent are neither refreshed nor shown, so the curve would be cut off. Flat
// or empty rows give an empty area, as they are not drawn.
juce::Rectangle<float> IRGraph::bandCurveBounds (int b) const
{
    const auto& row = bandResponse.getRow (b);
    if (row.empty())
        return {};
    const auto [low, high] = std::minmax_element (row.begin(), row.end());
    if (std::max (std::abs (*low), std::abs (*high)) < flatRowDb)
        return {};
    const float s = getScale();
    const float oy = (float) plotArea.getY(), ph = (float) plotArea.getHeight();
    // The highest gain has the smallest y, so it gives the top. The limits are those of the
    // clipped line in paintBandCurve.
    const float top = juce::jlimit (-bandCurveOvershoot, ph + bandCurveOvershoot, gainToY (*high) - oy);
    const float bottom = juce::jlimit (-bandCurveOvershoot, ph + bandCurveOvershoot, gainToY (*low) - oy);
    const float zero = gainToY (0.0f) - oy;
    // The fill reaches to the 0 dB line, so that line belongs to the area even when all gains lie
    // on one side of it.
    const float y0 = std::min (top, zero), y1 = std::max (bottom, zero);
    return { -2.0f * s, y0 - 2.0f * s, (float) plotArea.getWidth() + 4.0f * s, y1 - y0 + 4.0f * s };
}

juce::Rectangle<float> IRGraph::paintBandCurve (juce::Graphics& g, int b)
{
    const auto& table = bandResponse.getFrequencies();
    const auto& row = bandResponse.getRow (b);
    if (table.empty() || row.size() != table.size())
        return {};

    const float s = getScale();
    const float ox = (float) plotArea.getX(), oy = (float) plotArea.getY(), ph = (float) plotArea.getHeight();
    juce::Path path;
    float largest = 0.0f;
    EdgeClippedLine line (path, -bandCurveOvershoot, ph + bandCurveOvershoot);
    for (size_t i = 0; i < table.size(); ++i)
    {
        line.add (frequencyToX (table[i]) - ox, gainToY (row[i]) - oy);
        largest = std::max (largest, std::abs (row[i]));
    }
    if (largest < flatRowDb)
        return {};

    const auto c = dotColour (b);
    const bool emphasised = isEmphasised (b);
    const float a = soloBand >= 0 && soloBand != b ? 0.35f : 1.0f;

    if (dots[(size_t) b].active)
    {
        // The 0 dB line's height in the plot: with a range of 12 and a height of 240, 240 * -12 /
        // -24 gives 120. The filled area is closed along it.
        const float z = ph * (0.0f - dbTop) / (dbBottom - dbTop);
        juce::Path area (path);
        area.lineTo (frequencyToX (table.back()) - ox, z);
        area.lineTo (frequencyToX (table.front()) - ox, z);
        area.closeSubPath();
        g.setColour (c.withAlpha ((emphasised ? 0.34f : 0.2f) * a));
        g.fillPath (area);
        g.setColour (c.withAlpha (emphasised ? a : 0.8f * a));
        g.strokePath (path, juce::PathStrokeType (emphasised ? 1.8f * s : 1.2f * s, juce::PathStrokeType::mitered,
                                                  juce::PathStrokeType::butt));
        return area.getBounds().getUnion (path.getBounds()).expanded (2.0f * s);
    }

    // A band that is switched off gets a dashed outline and no fill. The dashes are already shapes
    // with their own width, so their bounds need no margin.
    const float dashes[] { 3.0f * s, 3.0f * s };
    juce::Path dashed;
    juce::PathStrokeType (1.2f * s).createDashedStroke (dashed, path, dashes, 2);
    g.setColour (c.withAlpha (emphasised ? 0.9f : 0.6f));
    g.fillPath (dashed);
    return dashed.getBounds();
}

//==============================================================================
void IRGraph::paintOverlay (juce::Graphics& g)
{
    // Everything below is drawn from back to front: later calls cover earlier ones, so the dots
    // stay visible over the note marks and the hint box lies above them all. An empty plot draws
    // nothing.
    if (plotArea.getWidth() <= 0 || plotArea.getHeight() <= 0)
        return;
    const float p = pixelScaleOf (g);
    if (curveDirty || ! curveImage.isValid() || p != curveScale)
        renderCurveImage (p);
    // From pixels of the layer to units of the component: at a curveScale of 2, content starting
    // at x 40 in a plot at x 30 lands at 40 / 2 + 30 = 50. The scale of g turns that back into
    // pixels.
    if (! curveContent.isEmpty())
        g.drawImageTransformed (
            curveImage.getClippedImage (curveContent),
            juce::AffineTransform::translation ((float) curveContent.getX(), (float) curveContent.getY())
                .scaled (1.0f / curveScale)
                .translated ((float) plotArea.getX(), (float) plotArea.getY()));

    if (curvePath.isEmpty())
    {
        g.setColour (dimText);
        g.setFont (juce::Font (13.0f * getScale()));
        g.drawFittedText (waitingText, plotArea, juce::Justification::centred, 1);
    }
    paintLevelLabels (g);
    paintBandSpan (g);
    paintHintStrip (g);
    paintNoteMarks (g);
    paintDots (g);
    paintHintBox (g);
}

// Lower and upper frequency of the part that stays bright for a band. A peaking band spans the
// same number of octaves to both sides: shape 1 at 1000 Hz gives 500 to 2000. The others are open
// at one end, marked by 0 or by 1.0e9, which paintBandSpan turns into the plot's edge.
std::pair<float, float> IRGraph::bandSpan (int band) const
{
    const float f = dots[(size_t) juce::jlimit (0, numBands - 1, band)].frequency;
    if (band < numPeakingBands)
    {
        const int shape = bandSnapshot.shape[(size_t) band];
        const float octaves = shape == 2 ? 0.5f : shape == 1 ? 1.0f : 0.75f;
        const float lo = f * std::pow (2.0f, -octaves);
        return { lo, std::max (f * std::pow (2.0f, octaves), lo) };
    }
    if (band == highPassBand || band == lowShelfBand)
        return { 0.0f, std::max (f, 0.0f) };
    return { f, std::max (f, 1.0e9f) };
}

void IRGraph::paintBandSpan (juce::Graphics& g)
{
    if (soloBand < 0 || soloAlone || soloBand >= numBands)
        return;
    if (soloBand == highPassBand && highPassIndex() == highPassOffIndex())
        return;
    if (soloBand == lowPassBand && lowPassIndex() == lowPassOffIndex())
        return;

    const auto [lo, hi] = bandSpan (soloBand);
    const float left = (float) plotArea.getX(), right = (float) plotArea.getRight();
    // The open ends are tested first, so that frequencyToX is not asked for 0 Hz.
    const float x1 = lo <= 0.0f ? left : juce::jlimit (left, right, frequencyToX (lo));
    const float x2 = hi >= 1.0e8f ? right : juce::jlimit (left, right, frequencyToX (hi));
    const float top = (float) plotArea.getY(), h = (float) plotArea.getHeight();

    g.setColour (plotFill.withAlpha (0.72f));
    g.fillRect (left, top, x1 - left, h);
    g.fillRect (x2, top, right - x2, h);
    g.setColour (bandColours[(size_t) soloBand].withAlpha (0.6f));
    if (x1 > left)
        g.drawVerticalLine (roundHalfEven (x1), top, top + h);
    if (x2 < right)
        g.drawVerticalLine (roundHalfEven (x2), top, top + h);
}

void IRGraph::paintHintStrip (juce::Graphics& g)
{
    const float s = getScale();
    const float bottom = (float) plotArea.getBottom();
    g.setColour (plotFill.withAlpha (0.6f));
    g.fillRect ((float) plotArea.getX(), bottom - 22.0f * s, (float) plotArea.getWidth(), 22.0f * s);

    // The text's layout is made once per size and drawn from then on.
    const int inset = roundHalfEven (6.0 * s);
    const juce::Rectangle<int> box (roundHalfEven (plotArea.getX()) + inset, roundHalfEven (bottom - 22.0f * s),
                                    std::max (0, roundHalfEven (plotArea.getWidth()) - 2 * inset),
                                    roundHalfEven (22.0 * s));
    // The text is fixed and the font size comes from the same scale as the box, so a changed box
    // is the sign that the layout has to be made again.
    if (box != hintStripBox || hintStripGlyphs.getNumGlyphs() == 0)
    {
        hintStripBox = box;
        hintStripGlyphs.clear();
        hintStripGlyphs.addFittedText (juce::Font (13.0f * s), hintStripText, (float) box.getX(), (float) box.getY(),
                                       (float) box.getWidth(), (float) box.getHeight(), juce::Justification::centred, 1,
                                       0.9f);
    }
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    hintStripGlyphs.draw (g);
}

void IRGraph::paintNoteMarks (juce::Graphics& g)
{
    if (! pianoOn)
        return;
    const float s = getScale();
    const float plotBottom = (float) plotArea.getBottom();

    const int focused = dragBand >= 0 ? dragBand : hoveredBand >= 0 ? hoveredBand : bubbleBand;
    if (focused >= 0 && focused < numBands)
    {
        const int n =
            juce::jlimit (lowestPianoNote(), highestPianoNote(), nearestNote (dots[(size_t) focused].frequency));
        const auto key = pianoKeyGeometry (n);
        const auto c = dotColour (focused);
        g.setColour (c.withAlpha (0.35f));
        g.fillRect (key.getX() - s, key.getY(), key.getWidth() + 2.0f * s, 0.85f * (float) labelArea.getHeight());
        g.setColour (c);
        g.fillRect (key);
        g.setColour (c.withAlpha (0.9f));
        g.drawLine (key.getCentreX(), plotBottom - 6.0f * s, key.getCentreX(), key.getY(), 1.0f);

        const int w = roundHalfEven (22.0 * s), h = roundHalfEven (13.0 * s);
        // The inner maximum keeps the upper limit from falling below the lower one when the plot
        // is narrower than the box.
        const int x = juce::jlimit (plotArea.getX(), std::max (plotArea.getX(), plotArea.getRight() - w),
                                    roundHalfEven (key.getCentreX()) - w / 2);
        const juce::Rectangle<int> box (x, (int) (key.getBottom() - (float) h - s), w, h);
        g.setColour (boxFill);
        g.fillRoundedRectangle (box.toFloat(), 3.0f * s);
        g.setColour (c);
        g.setFont (juce::Font (10.0f * s, juce::Font::bold));
        g.drawFittedText (noteName (n), box, juce::Justification::centred, 1);
    }

    if (highlightedNote < 0)
        return;
    const float f = noteFrequency ((float) highlightedNote);
    const float x = frequencyToX (f);
    // The mark stays inside the plot even when the response leaves it; the text below gives the
    // unlimited level.
    const float y = juce::jlimit ((float) plotArea.getY(), plotBottom, gainToY (responseDbAt (f)));
    g.setColour (accent);
    g.fillRect (pianoKeyGeometry (highlightedNote));
    g.setColour (accent.withAlpha (0.35f));
    g.drawLine (x, (float) plotArea.getY(), x, plotBottom, 1.0f);

    const float r = 5.5f * s;
    g.setColour (accent.withAlpha (0.25f));
    g.fillEllipse (x - 2.0f * r, y - 2.0f * r, 4.0f * r, 4.0f * r);
    g.setColour (juce::Colours::white);
    g.fillEllipse (x - r, y - r, 2.0f * r, 2.0f * r);
    g.setColour (accent);
    g.drawEllipse (x - r, y - r, 2.0f * r, 2.0f * r, 1.6f * s);

    const float level = responseDbAt (f);
    const auto text = noteName (highlightedNote) + "   " + formatFrequency (f) + "   " + levelText (level);
    g.setFont (juce::Font (11.0f * s));
    const int w = roundHalfEven (g.getCurrentFont().getStringWidthFloat (text)) + roundHalfEven (14.0 * s),
              h = roundHalfEven (18.0 * s);
    int bx = roundHalfEven (x) + roundHalfEven (12.0 * s);
    // Moved to the other side when it would pass the plot's edge: with s = 1, the edge at 800, x
    // at 750 and a width of 120, 762 + 120 is too far, and the box starts at 618.
    if (bx + w > plotArea.getRight())
        bx = roundHalfEven (x) - w - roundHalfEven (12.0 * s);
    int by = roundHalfEven (y) - h - roundHalfEven (10.0 * s);
    if (by < plotArea.getY())
        by = roundHalfEven (y) + roundHalfEven (10.0 * s);
    drawBox (g, text, { bx, by, w, h }, 4.0f * s);
}

void IRGraph::paintDots (juce::Graphics& g)
{
    const float s = getScale();
    // Two passes over the bands, the second for the emphasised ones, so that they lie above the
    // rest where dots overlap.
    for (int pass = 0; pass < 2; ++pass)
        for (int b = 0; b < numBands; ++b)
        {
            const bool emphasised = isEmphasised (b);
            if (emphasised != (pass == 1))
                continue;
            const auto& dot = dots[(size_t) b];
            const auto c = dotColour (b);
            const bool peaking = b < numPeakingBands;
            const float r = (peaking ? (emphasised ? 10.5f : 9.0f) : (emphasised ? 7.5f : 6.0f)) * s;
            // Most repaints (the analyser's) cover a few rows: a dot outside them costs nothing.
            const float reach = dotReach * r + dotRingReach * s;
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
                // The radius grows with the gain up to 12 dB: 6 dB gives 3.3 r, 12 dB and more
                // give 4 r. That is dotReach, so a larger glow needs a larger dotReach, or the
                // clip test above would skip dots that still show.
                const float glow = (2.6f + 1.4f * m) * r;
                juce::ColourGradient gradient (offGainGlow.withAlpha (0.22f + 0.55f * m), dot.x, dot.y,
                                               offGainGlow.withAlpha (0.0f), dot.x + glow, dot.y, true);
                gradient.addColour (0.45, offGainGlow.withAlpha (0.1f + 0.25f * m));
                g.setGradientFill (gradient);
                g.fillEllipse (dot.x - glow, dot.y - glow, 2.0f * glow, 2.0f * glow);
            }

            juce::Path shape;
            // The shapes tell the bands apart: circles for peaking bands, a triangle rising to the
            // right for the high-pass, one falling to the right for the low-pass, and rounded
            // squares for the others.
            const float t = 1.15f * r;
            if (peaking)
                shape.addEllipse (dot.x - r, dot.y - r, 2.0f * r, 2.0f * r);
            else if (b == highPassBand)
                shape.addTriangle (dot.x - t, dot.y + t, dot.x + t, dot.y + t, dot.x + t, dot.y - t);
            else if (b == lowPassBand)
                shape.addTriangle (dot.x - t, dot.y - t, dot.x + t, dot.y + t, dot.x - t, dot.y + t);
            else
                shape.addRoundedRectangle (dot.x - 0.9f * r, dot.y - 0.9f * r, 1.8f * r, 1.8f * r, 1.5f * s);
            g.setColour (c);
            g.fillPath (shape);
            g.setColour (juce::Colours::white.withAlpha (dot.active ? 0.92f : 0.45f));
            g.strokePath (
                shape, juce::PathStrokeType (1.6f * s, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));

            if (peaking)
            {
                g.setColour ((c.getBrightness() > 0.62f ? darkNumber : juce::Colours::white)
                                 .withAlpha (dot.active ? 1.0f : 0.7f));
                g.setFont (juce::Font (11.0f * s, juce::Font::bold));
                g.drawFittedText (juce::String (b + 1), roundHalfEven (dot.x - r), roundHalfEven (dot.y - r),
                                  roundHalfEven (2.0f * r), roundHalfEven (2.0f * r), juce::Justification::centred, 1);
            }
            if (selected[(size_t) b])
            {
                const float ring = r + 4.0f * s;
                g.setColour (juce::Colours::white.withAlpha (0.85f));
                g.drawEllipse (dot.x - ring, dot.y - ring, 2.0f * ring, 2.0f * ring, 1.2f * s);
            }
        }
}

void IRGraph::paintHintBox (juce::Graphics& g)
{
    if (hintText.isEmpty())
        return;
    const float s = getScale();
    g.setFont (juce::Font (12.0f * s));
    const int w = roundHalfEven (g.getCurrentFont().getStringWidthFloat (hintText)) + roundHalfEven (18.0 * s),
              h = roundHalfEven (22.0 * s);
    const juce::Rectangle<int> box (plotArea.getX() + plotArea.getWidth() / 2 - w / 2,
                                    plotArea.getY() + roundHalfEven (10.0 * s), w, h);
    g.setColour (boxFill);
    g.fillRoundedRectangle (box.toFloat(), 5.0f * s);
    g.setColour (accent.withAlpha (0.9f));
    g.drawRoundedRectangle (box.toFloat().reduced (0.5f), 5.0f * s, 1.0f);
    g.setColour (boxText);
    g.drawFittedText (hintText, box, juce::Justification::centred, 1);
}

// Draws the crosshair and the values at the pointer, unless a band is hovered, something is
// dragged or the bubble is open. paintOverlay does not call it: the peak it names follows the
// traces, so it is not part of the cached overlay.
void IRGraph::paintReadout (juce::Graphics& g)
{
    if (! readoutShown || dragging || hoveredBand >= 0 || bubble.isVisible())
        return;
    const float s = getScale();
    const float px = pointerPos.x, py = pointerPos.y;

    g.setColour (crosshair);
    g.drawLine ((float) roundHalfEven (px) + 0.5f, (float) plotArea.getY(), (float) roundHalfEven (px) + 0.5f,
                (float) plotArea.getBottom(), 1.0f);
    g.drawLine ((float) plotArea.getX(), (float) roundHalfEven (py) + 0.5f, (float) plotArea.getRight(),
                (float) roundHalfEven (py) + 0.5f, 1.0f);

    auto text = formatFrequency (xToFrequency (px)) + "   " + levelText (yToGain (py));

    float peakX = 0.0f, peakY = 0.0f, peakDb = 0.0f;
    // The search takes and returns positions relative to the plot, hence the subtraction here and
    // the additions below. It is given a reach of 24 scaled units, and without a peak the text
    // keeps just the pointer's values.
    if (analyser.findPeakNear (px - (float) plotArea.getX(), 24.0f * s, peakX, peakY, peakDb))
    {
        const float x = (float) plotArea.getX() + peakX, y = (float) plotArea.getY() + peakY;
        const float r = 4.5f * s;
        g.setColour (accent.withAlpha (0.25f));
        g.fillEllipse (x - 2.0f * r, y - 2.0f * r, 4.0f * r, 4.0f * r);
        g.setColour (accent);
        g.drawEllipse (x - r, y - r, 2.0f * r, 2.0f * r, 1.5f * s);
        const float f = xToFrequency (x);
        text << "   " << juce::String::fromUTF8 ("\xe2\x96\xb2") << " " << formatFrequency (f) << " "
             << noteName (nearestNote (f)) << " " << juce::String (juce::roundToInt (peakDb)) << " dB";
    }

    g.setFont (juce::Font (11.0f * s));
    const int w = roundHalfEven (g.getCurrentFont().getStringWidthFloat (text)) + roundHalfEven (14.0 * s),
              h = roundHalfEven (18.0 * s);
    // The box changes sides at the right and top edges as in paintNoteMarks. presentTraces
    // repaints the area from getReadoutBoxArea, which has to cover this box.
    int bx = roundHalfEven (px + 0.5f) + roundHalfEven (12.0 * s);
    if (bx + w > plotArea.getRight())
        bx = roundHalfEven (px + 0.5f) - w - roundHalfEven (12.0 * s);
    int by = roundHalfEven (py + 0.5f) - h - roundHalfEven (10.0 * s);
    if (by < plotArea.getY())
        by = roundHalfEven (py + 0.5f) + roundHalfEven (10.0 * s);
    drawBox (g, text, { bx, by, w, h }, 4.0f * s);
}
} // namespace t618::gui
