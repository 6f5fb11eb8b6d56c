// The panel's children: construction, attachments, layout and painting.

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

// The reference layout the design units halve.
constexpr float referenceWidth = (float) PL::designWidth / 2.0f, referenceHeight = (float) PL::designHeight / 2.0f;

// Clickable parts of the band on/off switches: the LED, not its engraving.
constexpr std::array<float, 4> narrowSwitchHit { 0.1f, 0.2f, 0.7f, 0.6f }; // LB and HB
constexpr std::array<float, 4> wideSwitchHit { 0.1f, 0.2f, 0.83f, 0.6f };  // LMB and HMB

// Switched-off bands: the overlay's opacity from the band gain's position.
constexpr float overlayBaseOpacity = 0.4f, overlayGainOpacity = 0.6f;
constexpr float zoneAlpha = 0.5f;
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
} // namespace t618::gui
