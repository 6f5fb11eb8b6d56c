#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "display/BandCardControl.h"
#include "display/BandColourEditor.h"
#include "display/BandEdits.h"
#include "display/DisplayBands.h"
#include "display/DisplayHost.h"
#include "display/DisplaySettings.h"
#include "display/PlotAxes.h"
#include "display/ReadoutOverlay.h"

namespace t618::gui
{
class SpectrumAnalyserComponent;

/** What the pointer, the wheel and the keys do on the display: the dot under the
    pointer (hover opens the band card), clicks and Shift selection, dragging one
    dot or the selected ones (Shift fine, Ctrl one axis), a double-click adding a
    band, wheel steps on a dot or on the range strip, the piano strip's notes, and
    the band keys (arrows, Delete, Escape, S solo, E on/off) once a dot was clicked.
    Owns that state; every edit goes through BandEdits. Message thread. */
class PlotPointer
{
public:
    enum Axis
    {
        noAxis = 0,
        horizontalAxis = 1,
        verticalAxis = 2
    };
    static constexpr int noteHoldMs = 2500;
    static const juce::String allBandsInUseHint;

    /** The parts it reads and drives. */
    struct Parts
    {
        const PlotAxes& axes;
        const DisplayBands& bands;
        const DisplaySettings& settings;
        const SpectrumAnalyserComponent& analyser;
        BandEdits& edits;
        BandCardControl& card;
        BandColourEditor& colours;
        ReadoutOverlay& readout;
    };

    /** The surface is the display: its focus and cursor. A highlighted note waits on
        the timer of that id. */
    PlotPointer (juce::Component& surface, DisplayHost& host, juce::MultiTimer& timers, int noteTimerId, Parts parts);

    void mouseMove (const juce::MouseEvent& e);
    void mouseExit (const juce::MouseEvent& e);
    void mouseDown (const juce::MouseEvent& e);
    void mouseDrag (const juce::MouseEvent& e);
    void mouseUp (const juce::MouseEvent& e);
    void mouseDoubleClick (const juce::MouseEvent& e);
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);
    bool keyPressed (const juce::KeyPress& key);
    void focusLost() noexcept { keyboardActive = false; }

    /** The band whose dot lies under a point (a near tie goes to the band last
        clicked, else to the later band), or -1. */
    int hitTestDot (juce::Point<float> p) const;
    /** Closes the card; no band stays hovered. */
    void closeCard();

    int getHoveredBand() const noexcept { return hoveredBand; }
    int getDragBand() const noexcept { return dragBand; }
    bool isDragging() const noexcept { return dragging; }
    /** Whether the pointer holds a band: dragging it, or over its dot. */
    bool holdsBand (int band) const noexcept { return dragging || hoveredBand == band; }
    /** The band last clicked, wheeled or added. */
    int getKeyBand() const noexcept { return keyBand; }
    bool isKeyboardActive() const noexcept { return keyboardActive; }
    /** The band the keys act on: the card's while it is shown, else the key band. */
    int getFocusedBand() const noexcept;
    /** The band the curves and the overlay single out: dragged, else hovered. */
    int getEmphasisedCurve() const noexcept { return dragBand >= 0 ? dragBand : hoveredBand; }

    bool isSelected (int band) const noexcept { return selected[(size_t) juce::jlimit (0, band::count - 1, band)]; }
    bool hasSelection() const noexcept;
    void clearSelection();

    Axis getLockedAxis() const noexcept { return lockedAxis; }
    float getWheelRemainder() const noexcept { return wheelRemainder; }
    /** The note a click on the piano strip lit, or -1. */
    int getHighlightedNote() const noexcept { return highlightedNote; }
    void clearHighlightedNote() noexcept { highlightedNote = -1; }

    /** The parameter (param::Index) whose help fits what the pointer does: the
        dragged axis, the hovered dot, the card's band; -1 for none. */
    int getHelpParameter() const;

private:
    juce::Component& surface;
    DisplayHost& host;
    juce::MultiTimer& timers;
    const int noteTimer;
    Parts parts;

    int hoveredBand = -1, dragBand = -1, keyBand = -1;
    bool dragging = false, keyboardActive = false;
    int highlightedNote = -1;
    BandEdits::Selection selected {};
    float wheelRemainder = 0.0f;

    /** Where a drag started, or was taken up again after a modifier changed. */
    struct Anchor
    {
        juce::Point<float> position;
        float frequency = 0.0f, gain = 0.0f; // of the dragged band
        bool shift = false, ctrl = false;
        std::array<float, band::count> frequencies {}, gains {}; // of every band
    } anchor;
    BandEdits::Selection moving {};
    Axis lockedAxis = noAxis, dragAxis = noAxis;

    void anchorAt (juce::Point<float> position, const juce::ModifierKeys& mods);
    void highlightNoteAt (float x);
    void stepRange (int steps);
    /** After an edit of a band from the keys or the wheel: the card on it. */
    void showEdited (int band);

    JUCE_DECLARE_NON_COPYABLE (PlotPointer)
};
} // namespace t618::gui
