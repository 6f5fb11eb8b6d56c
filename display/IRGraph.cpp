// The display's frame: construction, geometry and axis mappings, timers, the
// measured curve, the band snapshot and dots, the shared settings, and the
// editor's entry points.

#include "display/IRGraph.h"

#include "core/GlobalGuiSettings.h"
#include "display/AnalyserFloor.h"
#include "display/EdgeClippedLine.h"
#include "look/Rounding.h"
#include "model/StepTables.h"

#include <cmath>

namespace t618::gui
{
namespace
{
constexpr float curveFloorDb = -120.0f;
constexpr float curveOvershoot = 2.0f; // pixels, not scaled
constexpr float lowPassDotRatio = 0.95f;
constexpr double smallestAxisFrequency = 0.001;
constexpr float tiltTenths = 0.1f;
constexpr int chipHeightUnits = 24, chipGapUnits = 6, inOutWidthUnits = 46, rangeWidthUnits = 78,
              analyserWidthUnits = 100, keysWidthUnits = 34;
constexpr int rangeStripUnits = 30, rangeStripMarginUnits = 4;

core::GlobalGuiSettings& shared()
{
    return core::globalGuiSettings();
}
} // namespace

//==============================================================================
IRGraph::Overlay::Overlay (IRGraph& owner) : graph (owner)
{
    setInterceptsMouseClicks (false, false);
}

void IRGraph::Overlay::paint (juce::Graphics& g)
{
    graph.paintReadout (g);
}

//==============================================================================
IRGraph::IRGraph (core::PluginProcessor& p, ResponseSource source)
    : processor (p),
      responseSource (std::move (source)),
      analyser (p),
      overlay (*this),
      gestures (p.getValueTreeState())
{
    buildChips();
    setInterceptsMouseClicks (true, true);
    setOpaque (true); // the frame covers every pixel
    // The traces are drawn into this display's frame, at this display's rate.
    analyser.setDrivenByOwner (true);
    setName ("kPlot");

    for (int b = 0; b < numBands; ++b)
        bandColours[(size_t) b] = juce::Colour (shared().bandColours[(size_t) b].load());

    addAndMakeVisible (analyser);
    addAndMakeVisible (overlay);
    addChildComponent (bubble);
    for (auto& chip : chips)
        addAndMakeVisible (*chip);

    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);

    chips[inChip]->on = shared().analyserInOn.load();
    chips[outChip]->on = shared().analyserOutOn.load();
    analyser.setInputHidden (! chips[inChip]->on);
    analyser.setOutputHidden (! chips[outChip]->on);

    chips[inChip]->onClick = [this] { toggleInputTrace(); };
    chips[outChip]->onClick = [this] { toggleOutputTrace(); };
    chips[rangeChip]->onClick = [this] { showRangeMenu(); };
    chips[keysChip]->onClick = [this] { togglePiano(); };

    pianoOn = shared().pianoOn.load();
    chips[keysChip]->on = pianoOn;

    syncSharedSettings();
    bindBubble();
    applyRange (shared().curveRange.load());
    bandResponse.prepare (sampleRate);

    startPlotTimers();
}

IRGraph::~IRGraph()
{
    cancelPendingUpdate();
    endGestures();
    // No band stays soloed in either chain once the display goes.
    setSolo (-1, false);
    if (auto* selector = colourSelector.getComponent())
        selector->removeChangeListener (this);
    if (auto* box = colourBox.getComponent())
        box->dismiss();
    if (isTimerRunning (colourSaveTimer) && colourBand >= 0)
        saveColourNow();
    for (int id : { settingsTimer, curveTimer, cardHoldTimer, cardFadeTimer, noteTimer, colourSaveTimer, hintTimer })
        stopTimer (id);
}

const juce::String& IRGraph::idOf (int parameterIndex)
{
    static const juce::String none;
    return parameterIndex >= 0 && parameterIndex < param::count ? *parameterSpec (parameterIndex).id : none;
}

void IRGraph::buildChips()
{
    struct ChipSpec
    {
        const char* name;
        int kind;
        const char* text;
        juce::uint32 colour;
    };
    static constexpr ChipSpec specs[numChips] {
        { "kPlotIn", Chip::toggle, "IN", 0xffe8e8e8 },    { "kPlotOut", Chip::toggle, "OUT", 0xff8fb4d6 },
        { "kPlotRange", Chip::menu, "", 0xfff2b134 },     { "kPlotAnalyser", Chip::menu, "ANALYZER", 0xfff2b134 },
        { "kPlotPiano", Chip::keyboard, "", 0xffac9b54 },
    };
    for (int i = 0; i < numChips; ++i)
    {
        auto chip = std::make_unique<Chip>();
        chip->setName (specs[i].name);
        chip->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        chip->kind = specs[i].kind;
        chip->text = specs[i].text;
        chip->colour = juce::Colour (specs[i].colour);
        chips[(size_t) i] = std::move (chip);
    }
    chips[analyserChip]->onClick = [this] { showAnalyserMenu(); };
}

//==============================================================================
void IRGraph::resized()
{
    const int w = getWidth(), h = getHeight();
    const double s = h / (double) designHeight;

    headerArea = { 0, 0, w, roundHalfEven (0.055 * h) };
    plotArea = { roundHalfEven (0.015 * w), roundHalfEven (0.055 * h) + roundHalfEven (0.004 * h),
                 roundHalfEven (0.945 * w), roundHalfEven (0.9 * h) };
    labelArea = { plotArea.getX(), plotArea.getBottom() + roundHalfEven (2.0 * s), plotArea.getWidth(),
                  roundHalfEven (0.03 * h) };

    analyser.setBounds (plotArea);
    overlay.setBounds (getLocalBounds());
    layoutChips ((float) s);

    bubble.setScale ((float) s);
    if (bubble.isVisible() && bubbleBand >= 0)
        positionBubble();

    backgroundDirty = curveDirty = true;
    curveKey.plot = {};
    refreshCurve();
}

void IRGraph::layoutChips (float s)
{
    const int c = roundHalfEven (chipHeightUnits * s);
    const int y = headerArea.getY() + headerArea.getHeight() / 2 - c / 2;
    const int g = roundHalfEven (chipGapUnits * s);
    const int right = plotArea.getRight();
    const int inOut = roundHalfEven (inOutWidthUnits * s), range = roundHalfEven (rangeWidthUnits * s),
              analyse = roundHalfEven (analyserWidthUnits * s);

    const int outX = right - inOut;
    const int inX = outX - g - inOut;
    const int rangeX = inX - g - range;
    const int analyserX = rangeX - g - analyse;
    chips[outChip]->setBounds (outX, y, inOut, c);
    chips[inChip]->setBounds (inX, y, inOut, c);
    chips[rangeChip]->setBounds (rangeX, y, range, c);
    chips[analyserChip]->setBounds (analyserX, y, analyse, c);
    chips[keysChip]->setBounds (plotArea.getX(), y, roundHalfEven (keysWidthUnits * s), c);
    for (auto& chip : chips)
        chip->scale = s;
}

juce::Rectangle<int> IRGraph::getRangeWheelArea() const
{
    const double s = getHeight() / (double) designHeight;
    const int width = roundHalfEven (rangeStripMarginUnits * s) + roundHalfEven (rangeStripUnits * s);
    return { plotArea.getRight() - width, plotArea.getY(), width, plotArea.getHeight() };
}

//==============================================================================
float IRGraph::frequencyToX (float hz) const
{
    const double lmin = std::log10 ((double) minFrequency), lmax = std::log10 (sampleRate / 2.0);
    const double l = juce::jlimit (lmin, lmax, std::log10 (std::max ((double) hz, smallestAxisFrequency)));
    return (float) (plotArea.getX() + plotArea.getWidth() * (l - lmin) / (lmax - lmin));
}

float IRGraph::xToFrequency (float x) const
{
    const double lmin = std::log10 ((double) minFrequency), lmax = std::log10 (sampleRate / 2.0);
    const double t = juce::jlimit (0.0, 1.0, (x - plotArea.getX()) / (double) std::max (plotArea.getWidth(), 1));
    return (float) std::pow (10.0, lmin + t * (lmax - lmin));
}

float IRGraph::gainToY (float db) const
{
    return (float) (plotArea.getY() + plotArea.getHeight() * ((double) db - dbTop) / ((double) dbBottom - dbTop));
}

float IRGraph::yToGain (float y) const
{
    return (float) (dbTop + ((double) dbBottom - dbTop) * (y - plotArea.getY()) / std::max (plotArea.getHeight(), 1));
}

float IRGraph::frequencyMovedBy (float hz, float dx) const
{
    const double lmin = std::log10 ((double) minFrequency), lmax = std::log10 (sampleRate / 2.0);
    const double decades = dx * (lmax - lmin) / std::max (plotArea.getWidth(), 1);
    return (float) (std::max ((double) hz, smallestAxisFrequency) * std::pow (10.0, decades));
}

float IRGraph::gainMovedBy (float db, float dy) const
{
    return (float) (db + ((double) dbBottom - dbTop) * dy / std::max (plotArea.getHeight(), 1));
}

//==============================================================================
void IRGraph::timerCallback (int timerId)
{
    switch (timerId)
    {
        case settingsTimer:
            if (isVisible())
            {
                syncSharedSettings();
                presentTraces();
            }
            break;
        case curveTimer:
            // One frame: new spectra, the shared settings, the curve, then what changed shown.
            if (analyser.isTicking())
                analyser.timerCallback();
            if (isVisible())
                syncSharedSettings();
            refreshCurve();
            if (isVisible())
                presentTraces();
            break;
        case cardHoldTimer:
            stopTimer (cardHoldTimer);
            if (bubble.isVisible() && ! bubble.isEditing() && ! dragging && hoveredBand != bubbleBand
                && ! bubble.isMouseOverOrDragging (true))
            {
                cardFade.setLevel (1.0f);
                cardFade.fadeTo (0.0f);
                startTimer (cardFadeTimer, cardFadeMs);
            }
            break;
        case cardFadeTimer:
            if (cardFade.step())
            {
                stopTimer (cardFadeTimer);
                bubble.setVisible (false);
                bubble.setAlpha (1.0f);
                curveDirty = true;
                bubbleBand = -1;
                overlayChanged();
            }
            else
            {
                bubble.setAlpha (cardFade.getLevel());
            }
            break;
        case noteTimer:
            stopTimer (noteTimer);
            highlightedNote = -1;
            overlayChanged();
            break;
        case colourSaveTimer:
            stopTimer (colourSaveTimer);
            if (colourBand >= 0)
                saveColourNow();
            break;
        case hintTimer:
            stopTimer (hintTimer);
            hintText.clear();
            overlayChanged();
            break;
        default: break;
    }
}

void IRGraph::mouseEnter (const juce::MouseEvent& e)
{
    mouseMove (e);
}

void IRGraph::focusLost (FocusChangeType)
{
    keyboardActive = false;
}

void IRGraph::showHint (const juce::String& text)
{
    hintText = text;
    startTimer (hintTimer, hintMs);
    overlayChanged();
}

juce::Colour IRGraph::getBandColour (int band) const
{
    return bandColours[(size_t) juce::jlimit (0, numBands - 1, band)];
}

//==============================================================================
void IRGraph::refreshCurve()
{
    if (getWidth() == 0 || plotArea.getWidth() <= 0 || plotArea.getHeight() <= 0)
        return;

    const auto controls = processor.getControlSnapshot();
    bandSnapshot = readBandParams (controls);
    if (bandResponse.update (bandSnapshot))
        curveDirty = true;

    if (responseSource)
    {
        auto fresh = responseSource();
        const bool sameKey = curveKey.plot == plotArea && curveKey.sampleRate == sampleRate
                             && curveKey.dbBottom == dbBottom && curveKey.dbTop == dbTop;
        // Exact comparison: a NaN never equals, so it always rebuilds.
        const bool sameValues =
            fresh.size() == magnitudes.size()
            && std::equal (fresh.begin(), fresh.end(), magnitudes.begin(), [] (double a, double b) { return a == b; });
        if (! (sameValues && sameKey))
        {
            magnitudes = std::move (fresh);
            curveDirty = true;
            curveKey = { plotArea, sampleRate, dbBottom, dbTop };
            curvePath.clear();

            const auto n = magnitudes.size();
            EdgeClippedLine line (curvePath, (float) plotArea.getY() - curveOvershoot,
                                  (float) plotArea.getBottom() + curveOvershoot);
            for (size_t i = 0; i < n; ++i)
            {
                double m = magnitudes[i];
                if (! std::isfinite (m))
                    m = 1.0;
                const double f = (double) i * sampleRate / (2.0 * (double) n);
                if (f < minFrequency / 2.0)
                    continue;
                const float x = frequencyToX ((float) f);
                const float level = m > 0.0 ? std::max (curveFloorDb, (float) (20.0 * std::log10 (m))) : curveFloorDb;
                line.add (x, gainToY (level));
            }
        }
    }

    const bool changed = updateDots (controls);
    if (bubble.isVisible() && bubbleBand >= 0)
    {
        bubble.setState (makeBubbleState (bubbleBand));
        positionBubble();
    }
    if (curveDirty || changed)
        overlayChanged();
}

// The curves are drawn as the chain plays: the gains after frequency hunting, and
// the shapes and filter steps as it reads them.
BandResponse::Snapshot IRGraph::readBandParams (const core::ControlSnapshot& controls) const
{
    BandResponse::Snapshot s;
    for (int k = 0; k < numPeakingBands; ++k)
    {
        s.frequency[(size_t) k] = controls.value (param::bandFreq (k));
        s.gain[(size_t) k] = controls.appliedGain[(size_t) k];
        s.shape[(size_t) k] = controls.bandShape (k);
    }
    s.highPassIndex = controls.highPassStep();
    s.lowPassIndex = controls.lowPassStep();
    s.lowShelfFrequency = controls.value (param::lowShelfFreq);
    s.lowShelfGain = controls.value (param::lowShelfGain);
    s.highShelfFrequency = controls.value (param::highShelfFreq);
    s.highShelfGain = controls.value (param::highShelfGain);
    return s;
}

bool IRGraph::updateDots (const core::ControlSnapshot& controls)
{
    bool changed = false;
    for (int b = 0; b < numBands; ++b)
    {
        float f = 0.0f, g = 0.0f;
        bool active = controls.isOn (band::parametersOf (b).on);

        if (b < numPeakingBands)
        {
            f = bandSnapshot.frequency[(size_t) b];
            g = bandSnapshot.gain[(size_t) b];
        }
        else if (b == highPassBand)
        {
            const int i = bandSnapshot.highPassIndex, size = kHpfStepFreqs.size();
            if (i <= 0)
                f = size >= 2 ? kHpfStepFreqs[1] : 0.0f;
            else if (i < size)
                f = kHpfStepFreqs[i];
            g = bandResponse.gainAt (BandResponse::highPassRow, f);
            active = active && i > 0;
        }
        else if (b == lowPassBand)
        {
            const int i = bandSnapshot.lowPassIndex, size = kLpfStepFreqs.size();
            if (i < size - 1)
                f = kLpfStepFreqs[i];
            else
                f = size >= 2 ? kLpfStepFreqs[size - 2] : 0.0f;
            f = std::min (f, lowPassDotRatio * sampleRate / 2.0f);
            g = bandResponse.gainAt (BandResponse::lowPassRow, f);
            active = active && i < size - 1;
        }
        else
        {
            const bool low = b == lowShelfBand;
            f = low ? bandSnapshot.lowShelfFrequency : bandSnapshot.highShelfFrequency;
            g = shelfGainToDb (low ? bandSnapshot.lowShelfGain : bandSnapshot.highShelfGain);
        }

        const float x = frequencyToX (std::max (f, (float) smallestAxisFrequency));
        const float y = juce::jlimit ((float) plotArea.getY(), (float) plotArea.getBottom(), gainToY (g));

        auto& dot = dots[(size_t) b];
        if (dot.x != x || dot.y != y || dot.frequency != f || dot.gain != g || dot.active != active)
        {
            dot = { x, y, f, g, active };
            changed = true;
        }
    }
    return changed;
}

float IRGraph::responseDbAt (float hz) const
{
    const auto n = (int) magnitudes.size();
    if (n < 2 || sampleRate <= 0.0f)
        return 0.0f;
    double p = 2.0 * n * hz / sampleRate;
    double value;
    if (p < 0.0)
    {
        value = magnitudes[0];
    }
    else
    {
        p = std::min (p, (double) (n - 1));
        const int i = (int) std::floor (p), j = std::min (i + 1, n - 1);
        value = magnitudes[(size_t) i] + (magnitudes[(size_t) j] - magnitudes[(size_t) i]) * (p - i);
    }
    return std::max (curveFloorDb, (float) (20.0 * std::log10 (std::max (value, 1.0e-6))));
}

//==============================================================================
void IRGraph::syncSharedSettings()
{
    auto& s = shared();

    auto syncTrace = [this] (Chip& chip, bool on, bool input)
    {
        if (chip.on == on)
            return;
        chip.on = on;
        chip.repaint();
        if (input)
            analyser.setInputHidden (! on);
        else
            analyser.setOutputHidden (! on);
        analyser.repaint();
    };
    syncTrace (*chips[inChip], s.analyserInOn.load(), true);
    syncTrace (*chips[outChip], s.analyserOutOn.load(), false);

    if (const float range = s.curveRange.load(); range != displayRange)
        applyRange (range);

    if (const bool piano = s.pianoOn.load(); piano != pianoOn)
    {
        pianoOn = piano;
        chips[keysChip]->on = piano;
        chips[keysChip]->repaint();
        highlightedNote = -1;
        backgroundDirty = true;
        repaint();
    }

    if (const int range = s.specRange.load(); range != appliedSpecRange)
    {
        appliedSpecRange = range;
        backgroundDirty = true;
        setAnalyserFloor (-(float) range);
        repaint();
    }

    if (const int res = s.specRes.load(); res != appliedSpecRes)
    {
        appliedSpecRes = res;
        analyser.setOrderSetting (res);
    }

    if (const int speed = s.specSpeed.load(); speed != appliedSpecSpeed)
    {
        appliedSpecSpeed = speed;
        analyser.setSpeed (speed);
    }

    if (const int tilt = s.specTilt.load(); tilt != appliedSpecTilt)
    {
        appliedSpecTilt = tilt;
        analyser.setTilt ((float) tilt * tiltTenths);
    }

    bool coloursChanged = false;
    for (int b = 0; b < numBands; ++b)
    {
        const juce::Colour c (s.bandColours[(size_t) b].load());
        if (c != bandColours[(size_t) b])
        {
            bandColours[(size_t) b] = c;
            coloursChanged = true;
        }
    }
    if (coloursChanged)
    {
        curveDirty = true;
        if (bubble.isVisible() && bubbleBand >= 0)
            bubble.setState (makeBubbleState (bubbleBand));
        overlayChanged();
    }
}

//==============================================================================
void IRGraph::startPlotTimers()
{
    stopTimer (settingsTimer);
    startTimer (curveTimer, curvePeriodMs);
    if (! analyser.isTicking())
        analyser.startTicking();
    curveDirty = true;
    overlayChanged();
}

void IRGraph::stopPlotTimers()
{
    stopTimer (curveTimer);
    if (analyser.isTicking())
        analyser.stopTicking();
    startTimer (settingsTimer, settingsPeriodMs);
}

void IRGraph::setSampleRate (float rate)
{
    if (! (rate > 0.0f))
        return;
    sampleRate = rate;
    bandResponse.prepare (rate);
    backgroundDirty = true;
    refreshCurve();
    repaint();
}

void IRGraph::setPaused (bool shouldPause)
{
    if (shouldPause == paused)
        return;
    paused = shouldPause;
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
        setSolo (-1, false);

    if (paused)
        return;
    if (plotShown)
        startPlotTimers();
    else
        stopPlotTimers();
}

juce::String IRGraph::getHelpParameterId() const
{
    if (dragBand >= 0)
    {
        if (dragBand >= numBands)
            return {};
        if (isFilter (dragBand))
            return freqId (dragBand);
        const bool gainAxis = lockedAxis == verticalAxis || (lockedAxis == noAxis && dragAxis == verticalAxis);
        return gainAxis ? gainId (dragBand) : freqId (dragBand);
    }
    if (hoveredBand >= 0)
        return hoveredBand < numBands ? freqId (hoveredBand) : juce::String();
    if (bubble.isVisible() && bubbleBand >= 0 && bubbleBand < numBands)
        return freqId (bubbleBand);
    return {};
}
} // namespace t618::gui
