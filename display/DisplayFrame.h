#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "display/DisplayView.h"
#include "display/FrameComposer.h"
#include "display/OverlayPainter.h"
#include "display/PlotBackground.h"
#include "display/SpectrumAnalyserComponent.h"

#include <vector>

namespace t618::gui
{
class ReadoutOverlay;

/** The display's picture: one opaque frame image that a repaint only copies,
    composed of the cached background, the analyser's traces and the cached overlay.
    The traces are drawn on into the frame where they change; the overlay is drawn
    again only when something it shows changed, and composed only where its pixels
    changed; each change is repainted where it lies. Message thread. */
class DisplayFrame : private juce::AsyncUpdater
{
public:
    /** The frame of a display component, of what its view shows over its analyser. */
    DisplayFrame (juce::Component& display, const DisplayView& view, SpectrumAnalyserComponent& analyser,
                  ReadoutOverlay& readout);
    ~DisplayFrame() override;

    /** Copies the frame (brought up to date first) into the display's repaint. */
    void paint (juce::Graphics& g);

    /** The background shows something new: drawn again at the next paint. */
    void backgroundChanged() noexcept { background.invalidate(); }
    /** The curves show something new: drawn again with the overlay. */
    void curvesChanged() noexcept { overlay.getCurves().invalidate(); }
    /** Something drawn in the overlay changed: it is drawn again soon (or at the next
        paint), and the frame composed and repainted where its pixels changed. */
    void overlayChanged();
    /** Draws a changed overlay now rather than soon (for pictures and benchmarks). */
    void updateOverlayNow() { handleUpdateNowIfNeeded(); }
    /** What the frame timer shows: the traces' changed areas composed and repainted. */
    void presentTraces();

    bool isBackgroundDirty() const noexcept { return background.isDirty(); }
    bool areCurvesDirty() const noexcept { return overlay.getCurves().isDirty(); }
    OverlayPainter& getOverlay() noexcept { return overlay; }

private:
    juce::Component& display;
    const DisplayView& view;
    SpectrumAnalyserComponent& analyser;
    ReadoutOverlay& readout;
    PlotBackground background;
    OverlayPainter overlay;

    // The overlay's content at the pixel scale, and the one opaque picture a repaint
    // copies: background, traces and overlay composed.
    juce::Image overlayImage, previousOverlay, frameImage;
    float overlayScale = 0.0f, frameScale = 0.0f;
    bool overlayDirty = true;
    bool wholeRepaintAsked = true; // the next paint copies the whole frame
    /** The pixels the last drawing of the overlay changed: per row, its first to last. */
    struct RowSpan
    {
        int row, first, end;
    };
    std::vector<RowSpan> overlaySpans;
    juce::RectangleList<int> asked; // the areas repainted since the last paint

    /** Repaints an area of the display (units), copied at the next paint as an area
        of its own. */
    void repaintArea (juce::Rectangle<int> area);
    /** Brings the layers and the composed frame up to date at a pixel scale. */
    void prepare (float pixelScale);
    /** Draws the overlay again; answers the rectangle whose pixels changed (physical). */
    juce::Rectangle<int> drawOverlay (float pixelScale);
    void handleAsyncUpdate() override;
    void repaintPhysical (juce::Rectangle<int> area);
    /** The units of the display that hold an area of the frame's physical pixels. */
    juce::Rectangle<int> unitsOf (juce::Rectangle<int> physical) const;
    void composeOverlayChanges();
    juce::Point<int> plotOriginAt (float pixelScale) const;
    /** Composes into the frame, at its scale, from the layers as they stand. */
    FrameComposer composer();
    /** The frame as the traces see it: they draw on into it. */
    TraceColumns::Backdrop backdrop();
    void composeTraceChanges (const SpectrumAnalyserComponent::TraceChanges& changes);
    bool isCurrentSize (const juce::Image& image, float pixelScale) const;

    JUCE_DECLARE_NON_COPYABLE (DisplayFrame)
};
} // namespace t618::gui
