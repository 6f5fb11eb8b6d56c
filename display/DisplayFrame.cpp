#include "display/DisplayFrame.h"

#include "display/DisplaySettings.h"
#include "display/LayerImage.h"
#include "display/PixelScale.h"
#include "display/PlotAxes.h"
#include "display/ReadoutOverlay.h"
#include "look/Rounding.h"

#include <cstring>
#include <utility>

namespace t618::gui
{
namespace
{
constexpr int maxAskedAreas = 64;
}

DisplayFrame::DisplayFrame (juce::Component& d, const DisplayView& v, SpectrumAnalyserComponent& a, ReadoutOverlay& r)
    : display (d), view (v), analyser (a), readout (r)
{
}

DisplayFrame::~DisplayFrame()
{
    cancelPendingUpdate();
}

bool DisplayFrame::isCurrentSize (const juce::Image& image, float p) const
{
    return image.isValid() && image.getWidth() == roundHalfEven (display.getWidth() * p)
           && image.getHeight() == roundHalfEven (display.getHeight() * p);
}

void DisplayFrame::paint (juce::Graphics& g)
{
    // One opaque picture: a repaint copies it, however many layers it holds.
    const float p = pixelScaleOf (g);
    prepare (p);
    if (! frameImage.isValid())
        return;
    auto areas = std::exchange (asked, {});
    if (frameScale != 1.0f)
    {
        wholeRepaintAsked = false;
        g.drawImageTransformed (frameImage, juce::AffineTransform::scale (1.0f / frameScale));
        return;
    }
    if (std::exchange (wholeRepaintAsked, false))
    {
        g.drawImageAt (frameImage, 0, 0);
        return;
    }
    // The few areas a frame changes, each copied as a picture of its own size: the
    // renderer clips a drawn image with an edge table over all of the image, and an
    // image fill goes pixel by pixel.
    areas.clipTo (g.getClipBounds());
    for (const auto& area : areas)
        if (g.clipRegionIntersects (area))
            g.drawImageAt (frameImage.getClippedImage (area), area.getX(), area.getY());
    // Whatever else the window asks for (the readout, another window's cover): the
    // frame under the rest of the clip, copied through its rectangles as a picture of
    // their bounds. An image fill there went pixel by pixel, a tenth of a frame's paint
    // each time the readout's box changed.
    for (const auto& area : areas)
        g.excludeClipRegion (area);
    const auto rest = g.getClipBounds().getIntersection (frameImage.getBounds());
    if (g.isClipEmpty() || rest.isEmpty())
        return;
    g.drawImageAt (frameImage.getClippedImage (rest), rest.getX(), rest.getY());
}

void DisplayFrame::repaintArea (juce::Rectangle<int> area)
{
    area = area.getIntersection (display.getLocalBounds());
    if (area.isEmpty())
        return;
    // Past a few dozen areas the next paint copies the rest as an image fill.
    if (asked.getNumRectangles() < maxAskedAreas)
        asked.add (area);
    display.repaint (area);
}

void DisplayFrame::overlayChanged()
{
    overlayDirty = true;
    if (frameImage.isValid())
        triggerAsyncUpdate();
    else
        display.repaint();
}

void DisplayFrame::handleAsyncUpdate()
{
    if (! overlayDirty)
        return;
    if (! frameImage.isValid() || frameScale <= 0.0f || background.isDirty()
        || ! isCurrentSize (frameImage, frameScale))
    {
        wholeRepaintAsked = true;
        display.repaint();
        return;
    }
    // Only where the overlay's pixels changed: composed, and repainted.
    const auto changed = drawOverlay (frameScale);
    composeOverlayChanges();
    repaintPhysical (changed);
}

void DisplayFrame::repaintPhysical (juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;
    const auto units = unitsOf (area);
    if (units.getWidth() * units.getHeight() * 2 > display.getWidth() * display.getHeight())
        wholeRepaintAsked = true;
    repaintArea (units);
}

juce::Rectangle<int> DisplayFrame::unitsOf (juce::Rectangle<int> physical) const
{
    // At scale 1 the frame is copied pixel for pixel: the same rectangle, which leaves
    // the traces' neighbouring strips apart. Grown by a unit they would overlap, and
    // the window's repaint would cut them into slivers, each row of which is one more
    // copy. At other scales one unit to spare for the rounding and the resampling.
    if (frameScale == 1.0f)
        return physical;
    return (physical.toFloat() / frameScale).getSmallestIntegerContainer().expanded (1);
}

juce::Point<int> DisplayFrame::plotOriginAt (float p) const
{
    const auto plot = view.axes.getPlotArea();
    return { roundHalfEven (plot.getX() * p), roundHalfEven (plot.getY() * p) };
}

void DisplayFrame::prepare (float p)
{
    const int w = roundHalfEven (display.getWidth() * p), h = roundHalfEven (display.getHeight() * p);
    if (w <= 0 || h <= 0)
        return;
    bool whole = ! frameImage.isValid() || frameImage.getWidth() != w || frameImage.getHeight() != h || frameScale != p;
    if (! background.isDrawnAt (p, w, h))
    {
        background.draw (view.axes, view.settings.isPianoOn(), p);
        whole = true;
    }
    juce::Rectangle<int> overlayArea;
    if (overlayDirty || overlay.getCurves().isDirty() || ! overlayImage.isValid() || p != overlayScale
        || overlayImage.getWidth() != w || overlayImage.getHeight() != h)
        overlayArea = drawOverlay (p);
    if (whole)
    {
        analyser.takeTraceChanges (p); // the traces at this scale; all of them are composed now
        if (! frameImage.isValid() || frameImage.getWidth() != w || frameImage.getHeight() != h)
            frameImage = juce::Image (juce::Image::RGB, w, h, false);
        frameScale = p;
        composer().compose (frameImage.getBounds());
        return;
    }
    if (! overlayArea.isEmpty())
        composeOverlayChanges();
    const auto where = backdrop();
    composeTraceChanges (analyser.takeTraceChanges (p, &where));
}

void DisplayFrame::composeOverlayChanges()
{
    auto compose = composer();
    for (const auto& span : overlaySpans)
        compose.compose ({ span.first, span.row, span.end - span.first, 1 });
}

TraceColumns::Backdrop DisplayFrame::backdrop()
{
    return { frameImage, background.getImage(), overlayImage, plotOriginAt (frameScale) };
}

void DisplayFrame::composeTraceChanges (const SpectrumAnalyserComponent::TraceChanges& changes)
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

FrameComposer DisplayFrame::composer()
{
    return { frameImage, background.getImage(), analyser.getTracesImage(), plotOriginAt (frameScale), overlayImage };
}

void DisplayFrame::presentTraces()
{
    // An overlay waiting to be drawn goes first, so the traces compose over the new one.
    if (overlayDirty || overlay.getCurves().isDirty())
    {
        cancelPendingUpdate();
        overlayDirty = true;
        handleAsyncUpdate();
    }
    // Until the frame is drawn at a scale, or while a layer waits to be drawn again,
    // the next paint composes everything.
    if (! frameImage.isValid() || frameScale <= 0.0f || overlayDirty || background.isDirty())
    {
        if (analyser.getTracesImage().isValid())
            repaintArea (analyser.getBounds());
        return;
    }
    const float p = frameScale;
    const auto where = backdrop();
    const auto changes = analyser.takeTraceChanges (p, &where);
    if (changes.isEmpty())
        return;
    composeTraceChanges (changes);
    const auto origin = plotOriginAt (p);
    const auto plot = view.axes.getPlotArea();
    for (const auto& area : changes.areas)
    {
        const auto units = unitsOf (area + origin);
        repaintArea (units.getIntersection (plot));
    }
    // The readout names the peak near the pointer: it follows the traces.
    readout.tracesChanged();
}

juce::Rectangle<int> DisplayFrame::drawOverlay (float p)
{
    const int w = roundHalfEven (display.getWidth() * p), h = roundHalfEven (display.getHeight() * p);
    overlayDirty = false;
    const bool comparable =
        overlayImage.isValid() && overlayScale == p && overlayImage.getWidth() == w && overlayImage.getHeight() == h;
    overlayScale = p;
    std::swap (overlayImage, previousOverlay);
    prepareLayer (overlayImage, w, h);
    {
        juce::Graphics g (overlayImage);
        g.addTransform (juce::AffineTransform::scale (p));
        overlay.paint (g, view);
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
        if (std::memcmp (a, b, rowBytes) == 0)
            continue;
        int first = 0, last = w - 1;
        while (a[first] == b[first])
            ++first;
        while (a[last] == b[last])
            --last;
        overlaySpans.push_back ({ y, first, last + 1 });
        left = std::min (left, first);
        right = std::max (right, last + 1);
        top = std::min (top, y);
        bottom = y + 1;
    }
    return top < bottom ? juce::Rectangle<int> (left, top, right - left, bottom - top) : juce::Rectangle<int>();
}
} // namespace t618::gui
