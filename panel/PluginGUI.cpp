#include "panel/PluginGUI.h"

#include "core/GlobalGuiSettings.h"
#include "core/PluginProcessor.h"
#include "model/Identifiers.h"
#include "model/ParameterTable.h"
#include "model/StepTables.h"
#include "panel/AudioActivity.h"
#include "panel/FrequencyHunt.h"
#include "panel/NearestStep.h"
#include "panel/ProcessorChains.h"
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
const juce::String& idOf (int parameterIndex)
{
    return *parameterSpec (parameterIndex).id;
}

const juce::String* const steppedIds[PL::numBands] = { &ids::eq1StpFreqSldr, &ids::eq2StpFreqSldr, &ids::eq3StpFreqSldr,
                                                       &ids::eq4StpFreqSldr };
const juce::Array<float>* const stepTables[PL::numBands] = { &kStepFreqsLB, &kStepFreqsLMB, &kStepFreqsHMB,
                                                             &kStepFreqsHB };

// Look-and-feel types of the band controls, LB first.
constexpr int onSwitchTypes[PL::numBands] = { 14, 14, 13, 13 };
constexpr int firstBandGainType = 5, firstBandFrequencyType = 1;
constexpr int lowBand = 0; // LB: its knob text follows the stepped search

// The reference layout the design units halve.
constexpr float referenceWidth = (float) PL::designWidth / 2.0f, referenceHeight = (float) PL::designHeight / 2.0f;

// Clickable parts of the band on/off switches: the LED, not its engraving.
constexpr std::array<float, 4> narrowSwitchHit { 0.1f, 0.2f, 0.7f, 0.6f }; // LB and HB
constexpr std::array<float, 4> wideSwitchHit { 0.1f, 0.2f, 0.83f, 0.6f };  // LMB and HMB

// Switched-off bands: the overlay's opacity from the band gain's position.
constexpr float overlayBaseOpacity = 0.4f, overlayGainOpacity = 0.6f;
constexpr float zoneAlpha = 0.5f, switchedOutAlpha = 0.5f;
constexpr float filterOffAlpha = 0.6f;
// A band gain knob fades a little while its band is switched off.
constexpr float bandOffAlpha = 0.95f, alphaEdge = 0.97f;
// Gain knob steps with its band's step switch on and off, in dB.
constexpr float steppedGainStep = 0.5f, continuousGainStep = 0.01f;

// The help line's part of the panel, repainted as the hunting text blinks: the
// rows below this fraction of the reference height.
constexpr float blinkAreaTop = 245.15f / 689.0f;

// Meter-mode entry values.
constexpr int meterModeRms = 1, meterModePeak = 2;

// Kinds of forwarded mouse events.
enum ForwardKind
{
    forwardMove = 0,
    forwardExit = 1,
    forwardEnter = 2,
    forwardDown = 3,
    forwardUp = 4
};
} // namespace

//==============================================================================
PluginGUI::Band::Band (int b)
    : index (b),
      steps (*stepTables[b]),
      onLook (onSwitchTypes[b]),
      gainLook (firstBandGainType + b),
      frequencyLook (firstBandFrequencyType + b),
      steppedLook (SliderSettings::steppedFrequency),
      shapeLook (SliderSettings::bandShape)
{
    onSwitch.setName (idOf (param::bandOn (b)));
    gain.setName (idOf (param::bandGain (b)));
    frequency.setName (idOf (param::bandFreq (b)));
    stepped.setName (*steppedIds[b]);
    shape.setName (idOf (param::bandShape (b)));
    stepSwitch.setName (idOf (param::bandStepped (b)));
    for (auto& zone : zones)
        zone.setName (idOf (param::bandShape (b)));
}

//==============================================================================
PluginGUI::PluginGUI (core::PluginProcessor& p) : PluginGUI (p, std::make_unique<ProcessorChains> (p))
{
}

PluginGUI::PluginGUI (core::PluginProcessor& p, std::unique_ptr<PanelChains> c)
    : juce::AudioProcessorEditor (p),
      processor (p),
      chains (std::move (c)),
      meter ([this] { return processor.getSlowMeterLevel (true, 0, 0); },
             [this] { return processor.getMeterLevel (true, 0, false, 0); },
             [this] { return processor.getSlowMeterLevel (true, 1, 0); },
             [this] { return processor.getMeterLevel (true, 1, false, 0); })
{
    const std::pair<juce::Component*, int> named[] = {
        { &mix, param::mix },
        { &lowPassSwitch, param::lpOn },
        { &lowPass, param::lpStep },
        { &voicing, param::voicing },
        { &outputGain, param::mainOut },
        { &trim, param::trimOut },
        { &highPassSwitch, param::hpOn },
        { &highPass, param::hpStep },
        { &tremorGain, param::tremorGain },
        { &lowShelfSwitch, param::lowShelfOn },
        { &lowShelfGain, param::lowShelfGain },
        { &lowShelfFrequency, param::lowShelfFreq },
        { &highShelfFrequency, param::highShelfFreq },
        { &highShelfSwitch, param::highShelfOn },
        { &highShelfGain, param::highShelfGain },
        { &bypass, param::bypass },
        { &polarity, param::polarity },
        { &oversampling, param::oversampling },
        { &hammer, param::hammer },
        { &dualMono, param::dualMono },
        { &infoDump, param::infoDump },
    };
    for (const auto& [component, index] : named)
        component->setName (idOf (index));
    meterIn.setName (ids::ioMeterModeBtn);
    meterOut.setName (ids::ioMeterModeBtn);
    opAmpLight.setInterceptsMouseClicks (false, false);

    createAttachments();

    huntingActive = false;
    huntBlinkLevel = 1.0f;
    huntBlinkFalling = true;

    backgroundImage = resources::cachedImage (resources::_T618_background_png, resources::_T618_background_pngSize);

    // The gestures see the events of every control.
    addMouseListener (this, true);

    startTimer (mainTimer, mainPeriodMs);
    startTimer (labelTimer, labelPeriodMs);
    startTimer (meterTimer, meterPeriodMs);

    addButton (infoDump, zoneLook);
    addSlider (mix, mixLook);
    addSlider (lowPass, lowPassLook);
    addButton (lowPassSwitch, lowPassSwitchLook);
    addBand (hb);
    addSlider (voicing, voicingLook);
    addBand (hmb);
    addSlider (outputGain, outputLook);
    addSlider (trim, trimLook);
    addAndMakeVisible (meter);
    addAndMakeVisible (opAmpLight);
    addMeters();
    addBand (lmb);
    addButton (highPassSwitch, highPassSwitchLook);
    addSlider (highPass, highPassLook);
    addBand (lb, &tremorGain, &tremorLook);
    addSlider (lowShelfGain, lowShelfGainLook);
    addSlider (lowShelfFrequency, lowShelfFrequencyLook);
    addButton (lowShelfSwitch, lowShelfSwitchLook);
    addSlider (highShelfFrequency, highShelfFrequencyLook);
    addSlider (highShelfGain, highShelfGainLook);
    addButton (highShelfSwitch, highShelfSwitchLook);
    addButton (bypass, bypassLook);
    addButton (polarity, polarityLook);
    addButton (oversampling, oversamplingLook);
    addButton (hammer, hammerLook);
    addButton (dualMono, dualMonoLook);

    // Every gain knob starts with the step its band's switch implies.
    for (auto* band : bands)
        buttonClicked (&band->stepSwitch);

    updateLabels();

    bandOverlayImages = BandOverlays::images();
    bandOverlayBoxes = BandOverlays::boxes();

    for (const auto* id : SwitchOutSections::switchableControls())
        for (auto* s : { &mix,           &lowPass,      &voicing,           &highPass,
                         &tremorGain,    &lowShelfGain, &lowShelfFrequency, &highShelfFrequency,
                         &highShelfGain, &lb.frequency, &lb.stepped,        &lb.gain,
                         &lmb.frequency, &lmb.stepped,  &lmb.gain,          &hmb.frequency,
                         &hmb.stepped,   &hmb.gain,     &hb.frequency,      &hb.stepped,
                         &hb.gain })
            if (s->getName() == *id)
                sectionControls[*id] = s;
}

PluginGUI::~PluginGUI()
{
    // Neither a forced band nor a switched-out section may outlive the editor.
    if (huntingActive)
        FrequencyHunt::release (*chains);
    for (const auto* id : SwitchOutSections::switchableControls())
        if (chains->getEngageFlag (PanelChains::mainChain, *id) == 0)
            for (const int chain : { PanelChains::mainChain, PanelChains::iirChain })
                chains->setSectionEngaged (chain, *id, 1);

    buttonAttachments.clear();
    sliderAttachments.clear();
}

//==============================================================================
void PluginGUI::createAttachments()
{
    auto& state = processor.getValueTreeState();
    const auto button = [&] (juce::Button& b)
    {
        buttonAttachments.push_back (
            std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, b.getName(), b));
    };
    const auto slider = [&] (juce::Slider& s)
    {
        sliderAttachments.push_back (
            std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, s.getName(), s));
    };

    button (infoDump);
    button (bypass);
    button (polarity);
    button (oversampling);
    for (auto* band : bands)
        button (band->onSwitch);
    for (auto* band : bands)
        button (band->stepSwitch);
    for (auto* band : bands)
        slider (band->frequency);
    for (auto* band : bands)
        slider (band->gain);
    slider (voicing);
    button (hammer);
    button (highPassSwitch);
    slider (highPass);
    button (lowPassSwitch);
    slider (lowPass);
    slider (tremorGain);
    slider (outputGain);
    slider (trim);
    for (auto* band : bands)
        slider (band->shape);
    button (lowShelfSwitch);
    slider (lowShelfFrequency);
    slider (lowShelfGain);
    button (highShelfSwitch);
    slider (highShelfFrequency);
    slider (highShelfGain);
    slider (mix);
    button (dualMono);
    jassert ((int) (buttonAttachments.size() + sliderAttachments.size()) == numAttachments);
}

void PluginGUI::addButton (MToggleButton& button, LAFs::ButtonLAF& look)
{
    for (auto* band : bands)
        if (&button == &band->onSwitch)
        {
            const bool wide = band->index == 1 || band->index == 2;
            button.hitFractions = wide ? wideSwitchHit : narrowSwitchHit;
            repaint();
        }
    if (look.getType() == zoneLook.getType())
        button.setAlpha (zoneAlpha);
    button.setClickingTogglesState (true);
    button.setLookAndFeel (&look);
    addAndMakeVisible (button);
    button.addListener (this);
}

void PluginGUI::addSlider (MSlider& slider, LAFs::SliderLAF& look)
{
    if (look.getType() == SliderSettings::bandShape)
        look.setValueTextShown (false);
    slider.setSliderStyle (SliderSettings::styleFor (look.getType()));
    slider.setLookAndFeel (&look);
    slider.addListener (this);
    addAndMakeVisible (slider);
}

void PluginGUI::prepareSteppedSlider (Band& band)
{
    band.stepped.setRange (0.0, (double) (band.steps.size() - 1), 1.0);
    band.stepped.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    band.steppedLook.setValueTextShown (false);
}

void PluginGUI::addBand (Band& band, MSlider* addedBeforeZones, LAFs::SliderLAF* lookBeforeZones)
{
    addButton (band.onSwitch, band.onLook);
    addSlider (band.gain, band.gainLook);
    addSlider (band.frequency, band.frequencyLook);
    prepareSteppedSlider (band);
    addSlider (band.stepped, band.steppedLook);
    addSlider (band.shape, band.shapeLook);
    addButton (band.stepSwitch, stepSwitchLook);
    setInitialStep (band);
    if (addedBeforeZones != nullptr && lookBeforeZones != nullptr)
        addSlider (*addedBeforeZones, *lookBeforeZones);
    for (auto& zone : band.zones)
        addButton (zone, zoneLook);
}

void PluginGUI::setInitialStep (Band& band)
{
    if (band.steps.isEmpty())
        return;
    band.stepped.setValue (nearestStepIndex (band.index, (int) band.frequency.getValue()), juce::sendNotificationAsync);
}

void PluginGUI::addMeters()
{
    const bool peak = processor.getStateChildValue (ids::ioMeterModeBtn, ids::extraType).getIntValue() == meterModePeak;
    meterIn.setToggleState (peak, juce::dontSendNotification);
    meterOut.setToggleState (peak, juce::dontSendNotification);
    meter.mode = peak ? IOMeter::peakMode : IOMeter::rmsMode;
    meterIn.setName ("kMeter");
    meterOut.setName ("kMeter");
    meter.setName ("kMeter");
    addButton (meterIn, meterInLook);
    addButton (meterOut, meterOutLook);
}

//==============================================================================
juce::Rectangle<int> PluginGUI::scaled (const PL::DesignRect& r) const
{
    // Design units are half reference units: v x 0.5 x width / 372, truncated.
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto x = [w] (int v) { return (int) ((float) v * 0.5f * w / referenceWidth); };
    const auto y = [h] (int v) { return (int) ((float) v * 0.5f * h / referenceHeight); };
    return { x (r.x), y (r.y), x (r.w), y (r.h) };
}

void PluginGUI::placeButton (const PL::DesignRect& r, MToggleButton& button, LAFs::ButtonLAF& look)
{
    button.setBounds (scaled (r));
    look.setImageBounds ((float) button.getWidth(), (float) button.getHeight(), 0, 0, 0, 0);
}

void PluginGUI::placeSlider (const PL::DesignRect& r, MSlider& slider, LAFs::SliderLAF& look, bool stepped)
{
    slider.setBounds (scaled (r));
    look.setImageBounds ((float) slider.getWidth(), (float) slider.getHeight(), 0, 0, 0, 0);
    SliderSettings::applyLayout (slider, look.getType(), stepped);
}

void PluginGUI::placeBand (Band& band, MSlider* placedBeforeZones, LAFs::SliderLAF* lookBeforeZones,
                           const PL::DesignRect* rectBeforeZones)
{
    const auto& r = PL::bands[band.index];
    placeButton (r.onSwitch, band.onSwitch, band.onLook);
    placeSlider (r.frequency, band.frequency, band.frequencyLook);
    placeSlider (r.frequency, band.stepped, band.steppedLook, true);
    placeSlider (r.shape, band.shape, band.shapeLook);
    placeSlider (r.gain, band.gain, band.gainLook);
    placeButton (r.stepSwitch, band.stepSwitch, stepSwitchLook);
    if (placedBeforeZones != nullptr && lookBeforeZones != nullptr && rectBeforeZones != nullptr)
        placeSlider (*rectBeforeZones, *placedBeforeZones, *lookBeforeZones);
    for (int z = 0; z < PL::numShapes; ++z)
        placeButton ({ r.shape.x + z * PL::shapeZoneWidth, r.shape.y, PL::shapeZoneWidth, r.shape.h },
                     band.zones[(size_t) z], zoneLook);
}

void PluginGUI::resized()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    placeButton (PL::lowPassSwitch, lowPassSwitch, lowPassSwitchLook);
    placeSlider (PL::lowPass, lowPass, lowPassLook);
    placeBand (hb);
    placeSlider (PL::mix, mix, mixLook);
    placeSlider (PL::voicing, voicing, voicingLook);
    placeBand (hmb);
    placeSlider (PL::outputGain, outputGain, outputLook);
    opAmpLight.setBounds (scaled (PL::opAmpLight));
    placeSlider (PL::trim, trim, trimLook);
    meter.setBounds (scaled (PL::levelReadout));
    placeButton (PL::meterOut, meterOut, meterOutLook);
    placeButton (PL::meterIn, meterIn, meterInLook);
    placeBand (lmb);
    placeButton (PL::highPassSwitch, highPassSwitch, highPassSwitchLook);
    placeSlider (PL::highPass, highPass, highPassLook);
    placeBand (lb, &tremorGain, &tremorLook, &PL::tremorGain);
    placeButton (PL::lowShelfSwitch, lowShelfSwitch, lowShelfSwitchLook);
    placeSlider (PL::lowShelfGain, lowShelfGain, lowShelfGainLook);
    placeSlider (PL::lowShelfFrequency, lowShelfFrequency, lowShelfFrequencyLook);
    placeSlider (PL::highShelfFrequency, highShelfFrequency, highShelfFrequencyLook);
    placeButton (PL::highShelfSwitch, highShelfSwitch, highShelfSwitchLook);
    placeSlider (PL::highShelfGain, highShelfGain, highShelfGainLook);
    placeButton (PL::bypass, bypass, bypassLook);
    placeButton (PL::polarity, polarity, polarityLook);
    placeButton (PL::oversampling, oversampling, oversamplingLook);
    placeButton (PL::hammer, hammer, hammerLook);
    placeButton (PL::dualMono, dualMono, dualMonoLook);
}

//==============================================================================
void PluginGUI::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.drawImage (backgroundImage, area, juce::RectanglePlacement::stretchToFit);
    for (auto* band : bands)
    {
        if (band->onSwitch.getToggleState())
            continue;
        const auto p = (float) band->gain.valueToProportionOfLength (band->gain.getValue());
        g.setOpacity (p < 0.0f ? overlayBaseOpacity : overlayBaseOpacity + overlayGainOpacity * juce::jmin (p, 1.0f));
        g.drawImage (bandOverlayImages[(size_t) band->index], area, juce::RectanglePlacement::stretchToFit);
        g.setOpacity (1.0f);
    }
}

juce::Rectangle<int> PluginGUI::getBandOverlayArea (int band) const
{
    if (band < 0 || band >= numBands)
        return getLocalBounds();
    return BandOverlays::areaInPanel (bandOverlayBoxes[(size_t) band], bandOverlayImages[(size_t) band],
                                      getLocalBounds());
}

void PluginGUI::repaintBandOverlay (int band)
{
    repaint (getBandOverlayArea (band));
    if (band >= 0 && band < numBands)
        bands[(size_t) band]->gain.repaint();
}

void PluginGUI::updateFilterAlphas()
{
    const std::pair<MSlider*, MToggleButton*> pairs[] = {
        { &lowPass, &lowPassSwitch },
        { &highPass, &highPassSwitch },
        { &lowShelfFrequency, &lowShelfSwitch },
        { &lowShelfGain, &lowShelfSwitch },
        { &highShelfFrequency, &highShelfSwitch },
        { &highShelfGain, &highShelfSwitch },
    };
    for (const auto& [control, onOff] : pairs)
        control->setAlpha (onOff->getToggleState() ? 1.0f : filterOffAlpha);
}

void PluginGUI::updateLabels()
{
    const bool shown = core::globalGuiSettings().labelsOn.load() || getRealtimeModifiers().isShiftDown();
    if (mixLook.isValueTextShown() == shown)
        return;
    for (auto* look : { &mixLook, &voicingLook, &outputLook, &lowPassLook, &hb.frequencyLook, &hb.gainLook,
                        &hmb.frequencyLook, &hmb.gainLook, &lmb.frequencyLook, &lmb.gainLook, &lb.frequencyLook,
                        &lb.gainLook, &highPassLook, &tremorLook, &lowShelfFrequencyLook, &lowShelfGainLook,
                        &highShelfFrequencyLook, &highShelfGainLook, &trimLook })
        look->setValueTextShown (shown);
}

void PluginGUI::setMetersPaused (bool paused)
{
    if (paused)
    {
        meter.stopTimer (IOMeter::tickTimer);
        stopTimer (meterTimer);
        return;
    }
    if (! meter.isTimerRunning (IOMeter::tickTimer))
    {
        meter.lastMode = -1;
        meter.startTimer (IOMeter::tickTimer, IOMeter::tickPeriodMs);
    }
    if (! isTimerRunning (meterTimer))
    {
        chains->takeOpAmpPeak();
        startTimer (meterTimer, meterPeriodMs);
    }
}

//==============================================================================
void PluginGUI::timerCallback (int timerID)
{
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
    if (processor.stateChangedFlag.exchange (false))
        infoDump.triggerClick(); // flips the hidden parameter: the host sees a change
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
    const bool lowPassLit = lowPassSwitch.getToggleState() && (int) lowPass.getValue() != (int) lowPass.getMaximum();
    if (lowPassLit != lowPassLook.isLit())
        lowPassLook.setLit (lowPassLit);
    const bool highPassLit =
        highPassSwitch.getToggleState() && (int) highPass.getValue() != (int) highPass.getMinimum();
    if (highPassLit != highPassLook.isLit())
        highPassLook.setLit (highPassLit);
}

void PluginGUI::updateBandGainStrips()
{
    for (auto it = bands.rbegin(); it != bands.rend(); ++it)
    {
        auto& band = **it;
        const float alpha = band.gain.getAlpha();
        if (! SwitchOutSections::isSectionEngaged (*chains, band.gain.getName()))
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
    opAmpLight.tick (chains->takeOpAmpPeak(), recent);
    meter.floored = IOMeter::floorFor (bypass.getToggleState(), recent, processor.hostBypassed.load());

    if (huntingActive)
    {
        FrequencyHunt::advanceBlink (huntBlinkLevel, huntBlinkFalling);
        const int top = (int) std::nearbyint ((float) getHeight() * blinkAreaTop);
        repaint (0, top, getWidth(), getHeight() - top);
    }
}

bool PluginGUI::audioIsRecent() const
{
    return AudioActivity::isRecent (juce::Time::getMillisecondCounter(), processor.lastBlockStartMs.load(),
                                    processor.blockDurationMs.load());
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
void PluginGUI::buttonClicked (juce::Button* button)
{
    for (auto* band : bands)
    {
        if (button == &band->stepSwitch)
        {
            band->gain.step = band->stepSwitch.getToggleState() ? steppedGainStep : continuousGainStep;
            band->gain.updateText();
            return;
        }
        for (int z = 0; z < numShapes; ++z)
            if (button == &band->zones[(size_t) z])
            {
                band->shape.setValue ((double) z, juce::sendNotification);
                return;
            }
    }
    if (button == &meterIn || button == &meterOut)
        onMeterButtonClicked (*static_cast<MToggleButton*> (button));
}

void PluginGUI::onMeterButtonClicked (MToggleButton& clicked)
{
    auto& other = &clicked == &meterIn ? meterOut : meterIn;
    const bool peak = clicked.getToggleState();
    if (other.getToggleState() != peak)
        other.setToggleState (peak, juce::dontSendNotification);
    meter.mode = peak ? IOMeter::peakMode : IOMeter::rmsMode;
    processor.setStateChildValue (peak ? meterModePeak : meterModeRms, ids::ioMeterModeBtn, ids::extraType);
    processor.stateChangedFlag.store (true);
}

void PluginGUI::sliderValueChanged (juce::Slider* slider)
{
    for (auto* band : bands)
        if (slider == &band->stepped)
        {
            const int index = (int) band->stepped.getValue();
            if (band->stepSwitch.getToggleState() && index >= 0 && index < band->steps.size())
                band->frequency.setValue (band->steps[index], juce::sendNotificationAsync);
            return;
        }
    for (auto* band : bands)
        if (slider == &band->gain)
        {
            repaint (getBandOverlayArea (band->index));
            band->gain.repaint();
            return;
        }
}

//==============================================================================
MSlider* PluginGUI::getSectionControl (const juce::String& id) const
{
    const auto found = sectionControls.find (id);
    return found == sectionControls.end() ? nullptr : found->second;
}

void PluginGUI::setSectionEngagedEverywhere (const SwitchOutSections::Section& section, int value)
{
    for (const auto* id : section)
        for (const int chain : { PanelChains::mainChain, PanelChains::iirChain })
            chains->setSectionEngaged (chain, *id, value);

    // A switched-out section's controls are dimmed and take no input.
    const bool engaged = value != 0;
    for (const auto* id : section)
        if (auto* c = getSectionControl (*id))
        {
            c->setAlpha (engaged ? 1.0f : switchedOutAlpha);
            c->setEnabled (engaged);
            c->repaint();
        }
}

void PluginGUI::disengageSectionUnderMouse (const SwitchOutSections::Section& section)
{
    const auto mouse = getMousePositionInPanel();
    bool over = false;
    for (const auto* id : section)
        if (auto* c = getSectionControl (*id); c != nullptr && c->getBounds().contains (mouse))
            over = true;
    if (! over)
        return;
    bool anyEngaged = false;
    for (const auto* id : section)
        anyEngaged = anyEngaged || SwitchOutSections::isSectionEngaged (*chains, *id);
    if (! anyEngaged)
        return;

    setSectionEngagedEverywhere (section, 0);
}

void PluginGUI::engageSection (const SwitchOutSections::Section& section)
{
    bool allEngaged = true;
    for (const auto* id : section)
        allEngaged = allEngaged && SwitchOutSections::isSectionEngaged (*chains, *id);
    if (allEngaged)
        return;

    setSectionEngagedEverywhere (section, 1);
}

void PluginGUI::runSwitchOutPass()
{
    // The keys as they are now: a release while another window had the focus counts.
    const auto bothDown = [] (juce::ModifierKeys m) { return m.isCtrlDown() && m.isAltDown(); };
    const auto noneDown = [] (juce::ModifierKeys m) { return ! m.isCtrlDown() && ! m.isAltDown(); };

    auto mods = getRealtimeModifiers();
    if (bothDown (mods))
    {
        for (const auto& section : SwitchOutSections::sections())
        {
            mods = getRealtimeModifiers();
            if (! bothDown (mods))
                break;
            disengageSectionUnderMouse (section);
        }
        if (! noneDown (mods))
            return;
    }
    else if (! noneDown (mods))
        return;

    for (const auto& section : SwitchOutSections::sections())
    {
        if (! noneDown (getRealtimeModifiers()))
            break;
        engageSection (section);
    }
}

//==============================================================================
bool PluginGUI::isBandControl (const juce::Component* c) const
{
    for (auto* band : bands)
        if (c == &band->frequency || c == &band->stepped || c == &band->gain)
            return true;
    return false;
}

PluginGUI::Band* PluginGUI::bandOfSteppedSlider (const juce::Component* c) const
{
    for (auto* band : bands)
        if (c == &band->stepped)
            return band;
    return nullptr;
}

void PluginGUI::forwardMouseEvent (juce::Component& target, int kind)
{
    const juce::Point<float> centre ((float) (target.getWidth() / 2), (float) (target.getHeight() / 2));
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), centre,
                              juce::ModifierKeys::currentModifiers, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, &target, &target, now,
                              centre, now, 0, false);
    switch (kind)
    {
        case forwardMove: target.mouseMove (e); break;
        case forwardExit: target.mouseExit (e); break;
        case forwardEnter: target.mouseEnter (e); break;
        case forwardDown: target.mouseDown (e); break;
        case forwardUp: target.mouseUp (e); break;
        default: break;
    }
}

void PluginGUI::forwardToPartner (const juce::MouseEvent& e, int kind)
{
    // The stepped slider lies over its band's knob: the knob's look still hears the pointer.
    if (auto* band = bandOfSteppedSlider (e.eventComponent))
        forwardMouseEvent (band->frequencyLook, kind);
}

void PluginGUI::mouseMove (const juce::MouseEvent& e)
{
    forwardToPartner (e, forwardMove);
}

void PluginGUI::mouseEnter (const juce::MouseEvent& e)
{
    forwardToPartner (e, forwardEnter);
}

void PluginGUI::mouseExit (const juce::MouseEvent& e)
{
    forwardToPartner (e, forwardExit);
}

void PluginGUI::mouseDown (const juce::MouseEvent& e)
{
    forwardToPartner (e, forwardDown);

    const auto mods = juce::ModifierKeys::currentModifiers;
    const bool qualifies = mods.isRightButtonDown() && (e.eventComponent == this || isBandControl (e.eventComponent));
    if (! qualifies)
        return;
    const int mode = mods.isShiftDown() ? FrequencyHunt::cut : FrequencyHunt::boost;
    const auto point = e.getEventRelativeTo (this).position;
    for (auto* band : bands)
        for (const auto* c :
             { (juce::Component*) &band->frequency, (juce::Component*) &band->stepped, (juce::Component*) &band->gain })
        {
            const auto b = c->getBounds().toFloat();
            if (point.x >= b.getX() && point.y >= b.getY() && point.x < b.getRight() && point.y < b.getBottom())
            {
                startHunt (band->index, mode);
                return;
            }
        }
}

void PluginGUI::startHunt (int band, int mode)
{
    FrequencyHunt::forceBand (*chains, band, mode);
    if (huntingActive)
        return;
    huntingActive = true;
    huntBlinkLevel = 1.0f;
    huntBlinkFalling = true;
    setBandWheelsEnabled (false);
    repaint();
}

void PluginGUI::mouseUp (const juce::MouseEvent&)
{
    if (huntingActive)
        endHunt();
}

void PluginGUI::endHunt()
{
    if (! huntingActive)
        return;
    FrequencyHunt::release (*chains);
    huntingActive = false;
    huntBlinkLevel = 1.0f;
    huntBlinkFalling = true;
    juce::Timer::callAfterDelay (wheelReturnDelayMs,
                                 [safe = juce::Component::SafePointer<PluginGUI> (this)]
                                 {
                                     if (auto* panel = safe.getComponent())
                                     {
                                         panel->setBandWheelsEnabled (true);
                                         panel->repaint();
                                     }
                                 });
    repaint();
}

void PluginGUI::setBandWheelsEnabled (bool enabled)
{
    for (auto* band : bands)
        for (auto* s : { &band->frequency, &band->stepped, &band->gain })
            s->setScrollWheelEnabled (enabled);
}

void PluginGUI::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // While a hunt holds the right button, the wheel must not move the hunted band.
    if (huntingActive && juce::ModifierKeys::currentModifiers.isRightButtonDown())
        return;
    juce::AudioProcessorEditor::mouseWheelMove (e, wheel);
}

//==============================================================================
juce::ModifierKeys PluginGUI::getRealtimeModifiers() const
{
    return realtimeModifiers();
}

juce::Point<int> PluginGUI::getMousePositionInPanel() const
{
    return getMouseXYRelative();
}
} // namespace t618::gui
