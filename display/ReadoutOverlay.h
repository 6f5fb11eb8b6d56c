#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "display/PlotAxes.h"

#include <functional>

namespace t618::gui
{
class SpectrumAnalyserComponent;

/** A transparent layer over the whole display that draws what follows the pointer
    over the plot: a crosshair, the frequency and level under it and the analyser's
    peak nearby. It takes no clicks. What it draws is worked out once for a pointer
    position and a picture of the traces, and repainted only where it changed. */
class ReadoutOverlay : public juce::Component
{
public:
    ReadoutOverlay (const PlotAxes& axes, const SpectrumAnalyserComponent& analyser);

    /** Whether something else takes the pointer's place (a dot under it, a drag, the
        card): then no readout shows. */
    std::function<bool()> isCovered;

    /** The pointer moved over the display: the readout follows it while it lies in
        the plot. */
    void follow (juce::Point<float> position);
    /** The pointer moved with a drag: the readout keeps to or away from the plot. */
    void dragTo (juce::Point<float> position) noexcept { pointer = position; }
    /** The pointer left the display: what the readout drew is painted over. */
    void leave();
    juce::Point<float> getPointerPosition() const noexcept { return pointer; }
    bool isPointerInPlot() const noexcept { return inPlot; }
    /** Repaints where the readout was for a pointer position and where it is now. */
    void repaintMovedFrom (juce::Point<float> previous);
    /** The traces changed: the peak the readout names may have moved; repaints what
        of it changed. The peak is looked for again at every framesPerPeak-th change
        only: numbers that change every frame cannot be read, and the box's text and
        layout cost more than the rest of the frame's readout. */
    void tracesChanged();
    static constexpr int framesPerPeak = 3;

    /** The region the readout may cover at a pointer position. */
    juce::Rectangle<int> getArea (juce::Point<float> position) const;
    /** Where its box and the peak it names can lie (they follow the traces). */
    juce::Rectangle<int> getBoxArea (juce::Point<float> position) const;
    /** The column of the crosshair and the peak it names. */
    juce::Rectangle<int> getColumnArea (juce::Point<float> position) const;

    /** What the box reads at the pointer (empty while the pointer is off the plot). */
    juce::String getText() { return inPlot ? getLayout().text : juce::String(); }

    void paint (juce::Graphics& g) override;

private:
    const PlotAxes& axes;
    const SpectrumAnalyserComponent& analyser;
    juce::Point<float> pointer;
    bool inPlot = false;

    /** What a layout is worked out from: a pointer position and a picture of the
        traces. Compared before a layout is made: a layout holds glyphs, whose storage
        costs more to set up than the comparison. */
    struct Source
    {
        juce::Point<float> pointer;
        juce::uint32 inputVersion = 0, outputVersion = 0;
        bool inputHidden = true, outputHidden = true;
        float scale = 0.0f, floorDb = 0.0f;
        juce::Rectangle<int> plot;

        bool operator== (const Source& other) const noexcept;
    };

    /** What the readout draws for one pointer position and one picture of the traces. */
    struct Layout : Source
    {
        // The numbers the text names.
        float frequency = 0.0f, gain = 0.0f;
        bool hasPeak = false;
        juce::Point<float> peak;
        float peakFrequency = 0.0f;
        int peakDb = 0;
        juce::String pointerText; // what the frequency and the gain read as
        juce::String text;
        juce::Rectangle<int> box;
        juce::GlyphArrangement glyphs;
        /** Counts the layouts whose box read something new. */
        juce::uint32 generation = 0;

        /** Whether its box reads as the other's: the same text in the same place. */
        bool readsAs (const Layout& other) const noexcept;
        /** The pixels of the peak's mark and its glow (empty without a peak). */
        juce::Rectangle<int> getPeakArea() const;
    };
    Layout layout;
    // The traces' versions the readout last named a peak in, taken at every
    // framesPerPeak-th change of the traces: a paint in between draws what was worked
    // out then (a move of the pointer looks again at once).
    juce::uint32 inputVersion = 0, outputVersion = 0;
    int framesToPeak = 0;
    // As last painted. The box and the peak's mark are repainted apart: the mark
    // moves with the traces every few frames while the box's text mostly stays,
    // and the box's text is the readout's dearest drawing.
    juce::Rectangle<int> shownBox;
    juce::uint32 shownGeneration = 0; // 0: nothing painted
    bool shownHasPeak = false;
    juce::Point<float> shownPeak;
    juce::Rectangle<int> shownPeakArea;

    const Layout& getLayout();

    JUCE_DECLARE_NON_COPYABLE (ReadoutOverlay)
};
} // namespace t618::gui
