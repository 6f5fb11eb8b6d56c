#pragma once

#include <juce_graphics/juce_graphics.h>

#include "display/CurveLayer.h"
#include "display/DisplayView.h"

namespace t618::gui
{
/** Draws everything of the display that lies above the analyser but the readout:
    the curve layer, the waiting text, the curve's level labels, the soloed band's
    span, the hint strip, the piano strip's marks, the band dots and the hint box.
    Message thread. */
class OverlayPainter
{
public:
    static const juce::String hintStripText;
    static const juce::String waitingText;

    void paint (juce::Graphics& g, const DisplayView& view);

    CurveLayer& getCurves() noexcept { return curves; }
    const CurveLayer& getCurves() const noexcept { return curves; }

    /** The box a level label of the curve is drawn in, right-justified. */
    static juce::Rectangle<int> levelLabelBox (const PlotAxes& axes, float level);

    /** A short hint boxed over the plot, until it is cleared. */
    void setHint (const juce::String& text) { hint = text; }
    const juce::String& getHint() const noexcept { return hint; }

private:
    CurveLayer curves;
    juce::String hint;
    juce::GlyphArrangement hintStripGlyphs;
    juce::Rectangle<int> hintStripBox;

    static void paintLevelLabels (juce::Graphics& g, const DisplayView& view);
    static void paintBandSpan (juce::Graphics& g, const DisplayView& view);
    void paintHintStrip (juce::Graphics& g, const DisplayView& view);
    static void paintNoteMarks (juce::Graphics& g, const DisplayView& view);
    static void paintDots (juce::Graphics& g, const DisplayView& view);
    void paintHint (juce::Graphics& g, const DisplayView& view);
};
} // namespace t618::gui
