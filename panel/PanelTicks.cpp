// The panel's timers: filter alphas, labels, lit and dark strips, meters and the
// stepped-frequency pass.

#include "panel/PluginGUI.h"

#include "core/GlobalGuiSettings.h"
#include "core/ReferenceGeometry.h"
#include "model/Identifiers.h"
#include "model/ParameterTable.h"
#include "model/StepTables.h"
#include "panel/AudioActivity.h"
#include "panel/FrequencyHunt.h"
#include "panel/NearestStep.h"
#include "panel/RealtimeModifiers.h"
#include "panel/SliderSettings.h"
#include "resources/ImageLoading.h"
#include "resources/Resources.h"

#include <cmath>

namespace t618::gui
{
namespace PL = PanelLayout;

namespace
{
constexpr int lowBand = 0; // LB: its knob text follows the stepped search
constexpr float filterOffAlpha = 0.6f;
// A band gain knob fades a little while its band is switched off.
constexpr float bandOffAlpha = 0.95f, alphaEdge = 0.97f;

// The help line's part of the panel, repainted as the hunting text blinks: the
// rows below this fraction of the reference height.
constexpr float blinkAreaTop = 245.15f / core::ReferenceGeometry::referenceHeight;
} // namespace

void PluginGUI::updateFilterAlphas()
{
    const std::pair<PanelSlider*, SwitchButton*> pairs[] = {
        { lowPass, lowPassSwitch },
        { highPass, highPassSwitch },
        { lowShelfFrequency, lowShelfSwitch },
        { lowShelfGain, lowShelfSwitch },
        { highShelfFrequency, highShelfSwitch },
        { highShelfGain, highShelfSwitch },
    };
    for (const auto& [control, onOff] : pairs)
        if (SwitchOutSections::isSectionEngaged (chains, control->getName())) // a switched-out one stays dimmed
            control->setAlpha (onOff->getToggleState() ? 1.0f : filterOffAlpha);
}

void PluginGUI::updateLabels()
{
    // Shift as the framework last saw it, checked with the server (a round trip)
    // only while it seems held or was held at the last ask: a release elsewhere
    // must still hide the labels.
    bool shift = juce::ModifierKeys::currentModifiers.isShiftDown() || shiftLastAsked;
    if (shift && ! core::globalGuiSettings().labelsOn.load())
        shift = shiftLastAsked = getRealtimeModifiers().isShiftDown();
    const bool shown = core::globalGuiSettings().labelsOn.load() || shift;
    if (mixLook->isValueTextShown() == shown)
        return;
    // Every knob's label but the stepped sliders' and the shape selectors', which never show one.
    for (auto& c : children)
        if (c.row.kind == PanelControls::Kind::slider && c.row.look != SliderLook::bandShape)
            static_cast<LAFs::SliderLAF*> (c.look)->setValueTextShown (shown);
}

void PluginGUI::setMetersPaused (bool paused)
{
    if (paused)
    {
        meter->stopTicking();
        ticks.stopTimer (meterTimer);
        return;
    }
    if (! meter->isTicking())
    {
        meter->lastMode = -1;
        meter->startTicking();
    }
    if (! ticks.isTimerRunning (meterTimer))
    {
        chains.takeOpAmpPeak();
        ticks.startTimer (meterTimer, meterPeriodMs);
    }
}

void PluginGUI::applyHostChanges()
{
    for (auto& a : attachments)
        a->applyPending();
}

//==============================================================================
void PluginGUI::timerCallback (int timerID)
{
    applyHostChanges();
    switch (timerID)
    {
        case mainTimer: tickMain(); break;
        case labelTimer: updateLabels(); break;
        case meterTimer: tickMeters(); break;
        default: break;
    }
}

void PluginGUI::tickMain()
{
    updateFilterAlphas();
    if (source.getWindow().takeStateChanged())
        infoDump->triggerClick(); // flips the hidden parameter: the host sees a change
    updateFilterStrips();
    updateBandGainStrips();

    // A release the host never delivered (a stolen grab, an unmapped window) must
    // not leave a band forced in the audible chain.
    if (huntingActive && ! getRealtimeModifiers().isAnyMouseButtonDown())
        endHunt();

    runSteppedPass();
    runSwitchOutPass();
}

void PluginGUI::updateFilterStrips()
{
    const bool lowPassLit = lowPassSwitch->getToggleState() && (int) lowPass->getValue() != (int) lowPass->getMaximum();
    if (lowPassLit != lowPassLook->isLit())
        lowPassLook->setLit (lowPassLit);
    const bool highPassLit =
        highPassSwitch->getToggleState() && (int) highPass->getValue() != (int) highPass->getMinimum();
    if (highPassLit != highPassLook->isLit())
        highPassLook->setLit (highPassLit);
}

void PluginGUI::updateBandGainStrips()
{
    for (auto it = bands.rbegin(); it != bands.rend(); ++it)
    {
        auto& band = **it;
        const float alpha = band.gain.getAlpha();
        if (! SwitchOutSections::isSectionEngaged (chains, band.gain.getName()))
            continue; // a switched-out section keeps its own look
        if (band.onSwitch.getToggleState() && alpha < alphaEdge)
        {
            band.gainLook.setLit (true);
            band.gain.setAlpha (1.0f);
            repaintBandOverlay (band.index);
        }
        else if (! band.onSwitch.getToggleState() && alpha > alphaEdge)
        {
            band.gainLook.setLit (false);
            band.gain.setAlpha (bandOffAlpha);
            repaintBandOverlay (band.index);
        }
    }
}

void PluginGUI::tickMeters()
{
    const bool recent = audioIsRecent();
    opAmpLight->tick (chains.takeOpAmpPeak(), recent);
    meter->floored = IOMeter::floorFor (bypass->getToggleState(), recent);

    if (huntingActive)
    {
        huntBlink.blink();
        const int top = (int) std::nearbyint ((float) getHeight() * blinkAreaTop);
        repaint (0, top, getWidth(), getHeight() - top);
    }
}

bool PluginGUI::audioIsRecent() const
{
    return AudioActivity::isRecent (juce::Time::getMillisecondCounter(), source.getBlockStamp().getLastBlockStartMs(),
                                    source.getBlockStamp().getBlockDurationMs());
}

//==============================================================================
float PluginGUI::nearestStepIndex (int bandIndex, int frequency)
{
    auto& band = *bands[(size_t) bandIndex];
    const float index = gui::nearestStepIndex (band.steps, frequency, (float) band.stepped.getValue());
    if (bandIndex == lowBand)
    {
        band.frequency.updateText();
        if (index != lbStepMemoIndex || (float) frequency != lbStepMemoFrequency)
        {
            lbStepMemoIndex = index;
            lbStepMemoFrequency = (float) frequency;
            band.frequency.repaint();
        }
    }
    return index;
}

void PluginGUI::runSteppedPass()
{
    for (auto* band : bands)
    {
        auto& stepped = band->stepped;
        const bool on = band->stepSwitch.getToggleState();
        if (on && ! stepped.isVisible())
        {
            // Turning the switch on snaps the frequency to the nearest step.
            stepped.setValue (nearestStepIndex (band->index, (int) band->frequency.getValue()),
                              juce::sendNotificationAsync);
            stepped.setVisible (true);
            sliderValueChanged (&stepped);
            repaint (stepped.getBounds());
        }
        else if (on)
        {
            const float index = nearestStepIndex (band->index, (int) band->frequency.getValue());
            if ((int) index != (int) stepped.getValue())
                stepped.setValue (index, juce::dontSendNotification);
        }
        else if (stepped.isVisible())
        {
            stepped.setVisible (false);
            repaint (stepped.getBounds());
        }
    }
}

void PluginGUI::syncSteppedSliders()
{
    for (auto it = bands.rbegin(); it != bands.rend(); ++it)
    {
        auto& band = **it;
        band.stepped.setValue (nearestStepIndex (band.index, (int) band.frequency.getValue()),
                               juce::dontSendNotification);
    }
}

//==============================================================================
} // namespace t618::gui
