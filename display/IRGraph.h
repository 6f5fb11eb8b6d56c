#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/DisplaySource.h"
#include "display/BandCardControl.h"
#include "display/BandColourEditor.h"
#include "display/BandEdits.h"
#include "display/DisplayBands.h"
#include "display/DisplayChipRow.h"
#include "display/DisplayFrame.h"
#include "display/DisplayHost.h"
#include "display/DisplaySettings.h"
#include "display/DisplayView.h"
#include "display/MeasuredCurve.h"
#include "display/PlotAxes.h"
#include "display/PlotPointer.h"
#include "display/ReadoutOverlay.h"
#include "display/SpectrumAnalyserComponent.h"
#include "look/VBlankTimers.h"

namespace t618::gui
{
/** The equaliser display of the wide layout: the measured response of the chain,
    one curve and one draggable dot per band, the band card and a row of header
    chips, over the spectrum analyser. Its name is "kPlot".

    It owns its parts and orders them: the axes, the bands and the measured curve
    it reads from the instance, the shared settings it takes, the pointer's
    editing and the band card, the chips and the colour editor, and the frame
    that composes the picture. They ask for what they need through DisplayHost.
    Every edit goes to the host inside a change gesture; display settings other
    than Freeze are shared by every display of the process. Message thread. */
class IRGraph : public juce::Component, public juce::MultiTimer, private DisplayHost
{
public:
    using ResponseSource = MeasuredCurve::Source;
    using ResponseVersion = MeasuredCurve::Version;
    using Chip = DisplayChip;
    using Dot = BandDot;
    using Overlay = ReadoutOverlay;

    enum TimerId
    {
        settingsTimer = 0,
        curveTimer = 6,
        cardHoldTimer = 100,
        cardFadeTimer = 101,
        noteTimer = 102,
        colourSaveTimer = 103,
        hintTimer = 104
    };

    /** The frame timer (curveTimer) ticks the analyser, syncs the shared settings,
        polls the curve and shows what changed, all at the analyser's rate; the
        settings timer syncs the settings alone while the frame timer stands. Both
        run through getTicks(): on the window's vertical blank while on screen. */
    static constexpr int settingsPeriodMs = 40, curvePeriodMs = 1000 / SpectrumAnalyserComponent::tickHz;
    static constexpr int hintMs = 2500;

    /** With a version the curve's magnitudes are copied from the source only when it moved on. */
    IRGraph (core::DisplaySource& source, ResponseSource responseSource, ResponseVersion responseVersion = {});
    ~IRGraph() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback (int timerId) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusLost (FocusChangeType cause) override;

    // The editor's entry points.
    void setSampleRate (float rate);
    float getSampleRate() const noexcept { return axes.getSampleRate(); }
    void setPaused (bool shouldPause);
    void setPlotShown (bool shouldShow);
    /** The parameter whose help fits what the pointer does on the display, or "". */
    juce::String getHelpParameterId() const;

    /** Reads the bands and the measured curve again, and shows what changed. */
    void refreshCurve() override;
    /** Takes the shared display settings that changed, and shows them. */
    void syncSharedSettings() override;
    /** The display range as the shared range (clamped) or as this display's own. */
    void setRange (float db) override;
    void applyRange (float db);

    // The parts, for the tools and the tests.
    const PlotAxes& getAxes() const noexcept { return axes; }
    const DisplayBands& getBands() const noexcept { return bands; }
    const MeasuredCurve& getCurve() const noexcept { return curve; }
    const DisplaySettings& getSettings() const noexcept { return settings; }
    BandEdits& getEdits() noexcept { return edits; }
    PlotPointer& getPointer() noexcept { return pointer; }
    BandCardControl& getCard() noexcept { return card; }
    DisplayChipRow& getChips() noexcept { return chips; }
    BandColourEditor& getColours() noexcept { return colours; }
    DisplayFrame& getFrame() noexcept { return frame; }
    SpectrumAnalyserComponent& getAnalyser() noexcept { return analyser; }
    Overlay& getOverlay() noexcept { return readout; }
    /** Where the periodic timers (settingsTimer, curveTimer) run: ask it whether they do. */
    VBlankTimers& getTicks() noexcept { return ticks; }

private:
    core::DisplaySource& source;
    PlotAxes axes;
    MeasuredCurve curve;
    DisplayBands bands;
    DisplaySettings settings;
    SpectrumAnalyserComponent analyser;
    ReadoutOverlay readout;
    BandEdits edits;
    BandCardControl card;
    BandColourEditor colours;
    PlotPointer pointer;
    DisplayChipRow chips;
    const DisplayView view;
    DisplayFrame frame;
    bool plotShown = true, paused = false;

    void focusChanged() override;
    void overlayChanged() override;
    void showHint (const juce::String& text) override;
    /** Shows the settings a sync found changed. */
    void applySettings (int changes);
    void startPlotTimers();
    void stopPlotTimers();

    /** The periodic timers on the display's vertical blank while the window is on
        screen: the window wakes there anyway, and a frame computed there is painted
        in the same wake. Last, so it goes first. */
    VBlankTimers ticks { *this, *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IRGraph)
};
} // namespace t618::gui
