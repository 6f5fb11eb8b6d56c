/*
 * Joins the parts of the equaliser display and passes events between them. The control snapshot
 * and the measured response go through refreshCurve into the bands and the curve, which mark the
 * frame where something moved; a later timer tick then shows it. Shared settings take their own
 * path: a sync returns a bit mask of changes, and applySettings hands each to the part it
 * concerns. Mouse and key events go on to the pointer. Of the two periodic timers one runs at a
 * time: the frame timer while the plot is shown and not paused, the settings timer otherwise.
 */
#include "display/IRGraph.h"

#include "display/AnalyserFloor.h"

namespace t618::gui
{
namespace
{
// The tilt setting counts in tenths: a stored 45 reaches the analyser as 4.5.
constexpr float tiltTenths = 0.1f;
}

// Members are built in the order the header declares them, whatever the order here, so a part must
// be declared after those it is given. Several parts receive *this while later members do not
// exist yet; their constructors must not call back into the display.
IRGraph::IRGraph (core::DisplaySource& s, ResponseSource response, ResponseVersion version)
    : source (s),
      curve (std::move (response), std::move (version)),
      analyser (s),
      readout (axes, analyser),
      edits (s.getParameterRows(), bands,
             [&s] (int band, bool alone)
             {
                 // The capture refers to the source itself, so the source must outlive the
                 // display. The curve is requested after the solo is set, so that it can reflect
                 // the new solo.
                 auto& chains = s.getWindowChains();
                 chains.setSolo (band, alone);
                 chains.requestCurveRefresh();
             }),
      card (*this, *this, { *this, cardHoldTimer, cardFadeTimer }, axes, bands, settings, edits),
      colours (*this, *this, settings, bands, *this, colourSaveTimer),
      pointer (*this, *this, *this, noteTimer, { axes, bands, settings, analyser, edits, card, colours, readout }),
      chips (*this, *this, settings, analyser),
      view { axes, bands, curve, settings, edits, pointer, card },
      frame (*this, view, analyser, readout)
{
    setInterceptsMouseClicks (true, true);
    setOpaque (true); // the frame covers every pixel
    // The traces are drawn into this display's frame, at this display's rate.
    analyser.setDrivenByOwner (true);
    setName ("kPlot");

    // Bottom to top: the analyser, the readout, the card, the chips.
    addAndMakeVisible (analyser);
    addAndMakeVisible (readout);
    addChildComponent (card.getBubble());
    for (int i = 0; i < DisplayChipRow::numChips; ++i)
        addAndMakeVisible (chips.get (i));

    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);

    readout.isCovered = [this] { return pointer.isDragging() || pointer.getHoveredBand() >= 0 || card.isShown(); };
    // Set in the body, once the card and the frame it reaches exist.
    edits.onSoloChanged = [this]
    {
        card.refresh();
        focusChanged();
    };

    // No layout has run yet. If this sync reports a new range, refreshCurve is reached before the
    // bands are prepared and relies on its hasPlot check to return.
    syncSharedSettings();
    bands.prepare (axes.getSampleRate());
    startPlotTimers();
}

IRGraph::~IRGraph()
{
    // Gestures still open are closed while the parts exist, so that the host is not left with a
    // change that never ends.
    edits.endGestures();
    // No band stays soloed in either chain once the display goes.
    edits.onSoloChanged = nullptr;
    // With the callback cleared above, this still reaches the chains but no longer refreshes the
    // card and the frame during teardown.
    edits.setSolo (-1, false);
    for (int id : { settingsTimer, curveTimer })
        ticks.stopTimer (id);
    for (int id : { cardHoldTimer, cardFadeTimer, noteTimer, hintTimer })
        stopTimer (id);
}

//==============================================================================
void IRGraph::paint (juce::Graphics& g)
{
    frame.paint (g);
}

void IRGraph::resized()
{
    // The axes go first: the analyser, the chips and the card take their bounds or scale from
    // them.
    axes.layout (getWidth(), getHeight());
    analyser.setBounds (axes.getPlotArea());
    readout.setBounds (getLocalBounds());
    chips.layout (axes);
    card.layout (axes.getScale());

    frame.backgroundChanged();
    frame.curvesChanged();
    // The pixel positions changed even if the response did not, so the curve must be worked out
    // again.
    curve.invalidate();
    refreshCurve();
}

void IRGraph::timerCallback (int timerId)
{
    switch (timerId)
    {
        case settingsTimer:
            if (isVisible())
            {
                syncSharedSettings();
                frame.presentTraces();
            }
            break;
        case curveTimer:
            // One frame: new spectra, the shared settings, the curve, then what changed shown.
            if (analyser.isTicking())
                analyser.timerCallback();
            if (isVisible())
                syncSharedSettings();
            // Runs while the component is invisible too; only the settings and the presenting wait
            // for visibility. It comes after the sync, so a new range counts in the same frame.
            refreshCurve();
            if (isVisible())
                frame.presentTraces();
            break;
        // The card does not know what the pointer is doing, so it is told whether its band is
        // still held.
        case cardHoldTimer: card.holdEnded (pointer.holdsBand (card.getBand())); break;
        case cardFadeTimer: card.fadeStepped(); break;
        case noteTimer:
            // These timers repeat by nature; stopping in the first call makes this one a single
            // shot. The hint timer does the same.
            stopTimer (noteTimer);
            pointer.clearHighlightedNote();
            overlayChanged();
            break;
        case colourSaveTimer: colours.saveNow(); break;
        case hintTimer:
            stopTimer (hintTimer);
            frame.getOverlay().setHint ({});
            overlayChanged();
            break;
        default: break;
    }
}

void IRGraph::mouseEnter (const juce::MouseEvent& e)
{
    // Entering counts as a move, so a band under the pointer is found without waiting for the next
    // one.
    pointer.mouseMove (e);
}

void IRGraph::mouseMove (const juce::MouseEvent& e)
{
    pointer.mouseMove (e);
}

void IRGraph::mouseExit (const juce::MouseEvent& e)
{
    pointer.mouseExit (e);
}

void IRGraph::mouseDown (const juce::MouseEvent& e)
{
    pointer.mouseDown (e);
}

void IRGraph::mouseDrag (const juce::MouseEvent& e)
{
    pointer.mouseDrag (e);
}

void IRGraph::mouseUp (const juce::MouseEvent& e)
{
    pointer.mouseUp (e);
}

void IRGraph::mouseDoubleClick (const juce::MouseEvent& e)
{
    pointer.mouseDoubleClick (e);
}

void IRGraph::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    pointer.mouseWheelMove (e, wheel);
}

bool IRGraph::keyPressed (const juce::KeyPress& key)
{
    return pointer.keyPressed (key);
}

void IRGraph::focusLost (FocusChangeType)
{
    pointer.focusLost();
}

//==============================================================================
void IRGraph::refreshCurve()
{
    if (! axes.hasPlot())
        return;
    const auto changes = bands.update (source.getControlSnapshot(), axes);
    if (changes.curves)
        frame.curvesChanged();
    if (curve.update (axes))
        frame.curvesChanged();
    card.refresh();
    // Dots can change while the curves stay. The dirty flag also picks up marks set before this
    // call, for example by resized.
    if (frame.areCurvesDirty() || changes.dots)
        frame.overlayChanged();
}

void IRGraph::syncSharedSettings()
{
    applySettings (settings.sync (axes.getRange()));
}

void IRGraph::applySettings (int changes)
{
    // One sync can report several changes at once, so each bit is tested on its own and not in an
    // else chain.
    if ((changes & (DisplaySettings::inputTrace | DisplaySettings::outputTrace)) != 0)
    {
        chips.showSettings (settings);
        analyser.setInputHidden (! settings.isInputShown());
        analyser.setOutputHidden (! settings.isOutputShown());
        analyser.repaint();
    }
    if ((changes & DisplaySettings::range) != 0)
        applyRange (settings.getRange());
    if ((changes & DisplaySettings::piano) != 0)
    {
        chips.showSettings (settings);
        pointer.clearHighlightedNote();
        frame.backgroundChanged();
        repaint();
    }
    if ((changes & DisplaySettings::analyserRange) != 0)
    {
        frame.backgroundChanged();
        // The range is a positive depth and the floor its negative: 90 gives -90.
        setAnalyserFloor (-(float) settings.getAnalyserRange());
        repaint();
    }
    if ((changes & DisplaySettings::resolution) != 0)
        analyser.setOrderSetting (settings.getResolution());
    if ((changes & DisplaySettings::speed) != 0)
        analyser.setSpeed (settings.getSpeed());
    if ((changes & DisplaySettings::tilt) != 0)
        analyser.setTilt ((float) settings.getTilt() * tiltTenths);
    if ((changes & DisplaySettings::colours) != 0)
    {
        card.refresh();
        focusChanged();
    }
}

void IRGraph::setRange (float db)
{
    // The shared value is written first and the returned one shown here. Calling applyRange alone
    // changes this display and leaves the shared setting as it is.
    applyRange (DisplaySettings::writeRange (db));
}

void IRGraph::applyRange (float db)
{
    const float v = std::min (db, PlotAxes::largestRange);
    axes.setRange (v);
    chips.showRange (v);
    frame.backgroundChanged();
    frame.curvesChanged();
    curve.invalidate();
    refreshCurve();
    repaint();
}

void IRGraph::focusChanged()
{
    frame.curvesChanged();
    frame.overlayChanged();
}

void IRGraph::overlayChanged()
{
    frame.overlayChanged();
}

void IRGraph::showHint (const juce::String& text)
{
    frame.getOverlay().setHint (text);
    // Starting a running timer restarts it, so a second hint gets its full 2500 ms.
    startTimer (hintTimer, hintMs);
    overlayChanged();
}

//==============================================================================
void IRGraph::startPlotTimers()
{
    ticks.stopTimer (settingsTimer);
    ticks.startTimer (curveTimer, curvePeriodMs);
    // The frame timer checks isTicking before it ticks the analyser, so without this the spectra
    // would stand still.
    if (! analyser.isTicking())
        analyser.startTicking();
    focusChanged();
}

void IRGraph::stopPlotTimers()
{
    ticks.stopTimer (curveTimer);
    if (analyser.isTicking())
        analyser.stopTicking();
    ticks.startTimer (settingsTimer, settingsPeriodMs);
}

void IRGraph::setSampleRate (float rate)
{
    // Written as a negation so that NaN is turned away along with zero and negative rates.
    if (! (rate > 0.0f))
        return;
    axes.setSampleRate (rate);
    bands.prepare (rate);
    frame.backgroundChanged();
    refreshCurve();
    repaint();
}

void IRGraph::setPaused (bool shouldPause)
{
    if (shouldPause == paused)
        return;
    paused = shouldPause;
    // A hidden plot has already stopped its timers, so only the flag is kept for setPlotShown to
    // read. Hide, pause, show, resume: the frame timer starts again only at the last step.
    if (! plotShown)
        return;
    if (paused)
        stopPlotTimers();
    else
        startPlotTimers();
}

void IRGraph::setPlotShown (bool shouldShow)
{
    if (shouldShow == plotShown)
        return;
    plotShown = shouldShow;

    // A hidden plot offers no way to see or clear a solo, so it never outlives the
    // plot, paused or not: otherwise "main" would go on playing the soloed band alone.
    if (! plotShown)
        edits.setSolo (-1, false);

    if (paused)
        return;
    if (plotShown)
        startPlotTimers();
    else
        stopPlotTimers();
}

juce::String IRGraph::getHelpParameterId() const
{
    const int parameter = pointer.getHelpParameter();
    return parameter >= 0 ? *parameterSpec (parameter).id : juce::String();
}
} // namespace t618::gui
