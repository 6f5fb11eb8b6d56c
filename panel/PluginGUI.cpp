// The panel's children: construction, attachments, layout and painting.

#include "panel/PluginGUI.h"

#include "core/GlobalGuiSettings.h"
#include "model/Identifiers.h"
#include "model/ParameterTable.h"
#include "model/StepTables.h"
#include "model/WindowState.h"
#include "panel/AudioActivity.h"
#include "panel/FrameButtonAttachment.h"
#include "panel/FrameSliderAttachment.h"
#include "panel/FrequencyHunt.h"
#include "panel/NearestStep.h"
#include "panel/RealtimeModifiers.h"
#include "panel/SliderSettings.h"
#include "resources/ImageLoading.h"
#include "resources/Resources.h"

#include <algorithm>
#include <cmath>

namespace t618::gui
{
namespace PL = PanelLayout;

namespace
{
// Indexed by band number in the order LB, LMB, HMB, HB. The ids of the stepped sliders below must
// keep the same order, as Band's constructor reads both with one index, and the band keeps a
// reference to its table.
const juce::Array<float>* const stepTables[PL::numBands] = { &kStepFreqsLB, &kStepFreqsLMB, &kStepFreqsHMB,
                                                             &kStepFreqsHB };

const juce::String& idOf (int parameterIndex)
{
    return *parameterSpec (parameterIndex).id;
}

// Given apart from the parameter table because these sliders are looked up under their own kind,
// steppedSlider, and by their own ids.
const juce::String* const steppedIds[PL::numBands] = { &ids::eq1StpFreqSldr, &ids::eq2StpFreqSldr, &ids::eq3StpFreqSldr,
                                                       &ids::eq4StpFreqSldr };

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
PluginGUI::Band::Band (PluginGUI& panel, int b)
    : index (b),
      steps (*stepTables[b]),
      onSwitch (panel.button (idOf (param::bandOn (b)))),
      gain (panel.slider (idOf (param::bandGain (b)))),
      gainLook (panel.sliderLook (idOf (param::bandGain (b)))),
      frequency (panel.slider (idOf (param::bandFreq (b)))),
      frequencyLook (panel.sliderLook (idOf (param::bandFreq (b)))),
      stepped (panel.slider (*steppedIds[b], PanelControls::Kind::steppedSlider)),
      steppedLook (panel.sliderLook (*steppedIds[b], PanelControls::Kind::steppedSlider)),
      shape (panel.slider (idOf (param::bandShape (b)))),
      stepSwitch (panel.button (idOf (param::bandStepped (b))))
{
    // A band's shape buttons all carry the id of its shape parameter, so only their place among
    // the rows of that id and kind tells them apart. Button z is the z-th such row.
    for (size_t z = 0; z < zones.size(); ++z)
        zones.buttons[z] = &panel.button (idOf (param::bandShape (b)), PanelControls::Kind::shapeZone, (int) z);
}

//==============================================================================
PluginGUI::PluginGUI (core::PanelSource& s) : PluginGUI (s, s.getWindowChains())
{
}

// The order of the steps matters. The children and the pointers to them must exist before anything
// else asks for a control, and the panel starts listening to the controls only in addChildren,
// after their parameters have set them.
PluginGUI::PluginGUI (core::PanelSource& s, core::WindowChains& c)
    : juce::AudioProcessorEditor (s.getEditedProcessor()), source (s), chains (c)
{
    buildChildren();

    huntingActive = false;
    restartBlink();

    background.setSource (
        resources::cachedImage (resources::_T618_background_png, resources::_T618_background_pngSize));

    // The gestures see the events of every control.
    addMouseListener (this, true);

    // The host's changes from the audio thread show at the next blank the window wakes
    // for (its housekeeping tick comes every 40 ms); off screen the timers pick them up.
    ticks.onFrame = [this] { applyHostChanges(); };
    ticks.startTimer (mainTimer, mainPeriodMs);
    ticks.startTimer (labelTimer, labelPeriodMs);
    ticks.startTimer (meterTimer, meterPeriodMs);

    addChildren();
    setMeterModeFromState();

    // Every gain knob starts with the step its band's switch implies.
    for (auto* band : bands)
        buttonClicked (&band->stepSwitch);

    // Run once now, so that the labels are right at the first paint and not only after the label
    // timer's first 500 ms.
    updateLabels();

    bandOverlayImages = BandOverlays::images();
    bandOverlayBoxes = BandOverlays::boxes();

    // Matches on the component name, which buildChildren copies from the row's id. An id without a
    // slider gets no entry in the map.
    for (const auto* id : SwitchOutSections::switchableControls())
        for (auto& built : children)
            if (PanelControls::isSlider (built.row.kind) && built.component->getName() == *id)
                sectionControls[*id] = static_cast<PanelSlider*> (built.component);
}

// Works from the outside in: open drags end first, then the chains are put back as they were
// without an editor, and only then do the controls lose their parameters.
PluginGUI::~PluginGUI()
{
    // Hosts with touch automation keep a control touched until its gesture ends,
    // so a drag the window closes under ends here, while the attachments live.
    endOpenDrags();

    // Neither a forced band nor a switched-out section may outlive the editor.
    if (huntingActive)
        FrequencyHunt::release (chains);
    // The main chain's flag stands for both chains: a section found at 0 there is set back to 1 in
    // the main and the IIR chain alike.
    for (const auto* id : SwitchOutSections::switchableControls())
        if (chains.getEngageFlag (core::WindowChains::mainChain, *id) == 0)
            for (const int chain : { core::WindowChains::mainChain, core::WindowChains::iirChain })
                chains.setSectionEngaged (chain, *id, 1);

    // Done by hand while every control is still whole. From here on applyHostChanges has an empty
    // list to walk.
    attachments.clear();
}

//==============================================================================
juce::LookAndFeel* PluginGUI::lookFor (const PanelControls::Row& row)
{
    using PanelControls::Kind;
    // A null look is allowed only for kinds that addChildren and place handle without one; for
    // sliders and buttons both dereference it.
    if (row.look == PanelControls::noLook)
        return nullptr;
    // Each slider gets a look of its own, because the look holds state of that one control:
    // whether it is lit, whether its value text shows and the size of its picture.
    if (PanelControls::isSlider (row.kind))
        return looks.emplace_back (std::make_unique<LAFs::SliderLAF> (row.look)).get();
    // The first button row with a shared look makes it and later ones find it here. Only button
    // rows are searched, so what comes back is a ButtonLAF, as the casts in addButton and
    // placeButton require.
    if (PanelControls::isSharedLook (row.look))
        for (auto& c : children)
            if (PanelControls::isButton (c.row.kind) && c.row.look == row.look)
                return c.look;
    return looks.emplace_back (std::make_unique<LAFs::ButtonLAF> (row.look)).get();
}

// Turns each row into a component, its attachment if it is bound and its look, then looks up the
// controls the panel uses by name. Bands come near the end, since their constructor searches the
// finished children.
void PluginGUI::buildChildren()
{
    using PanelControls::Kind;
    const FrameParameters parameters { source.getParameterRows(), source.getParameterChanges() };
    // One child comes from each row, so the list does not reallocate while it fills. A child keeps
    // a reference to its row, so the row table must outlive the panel.
    children.reserve (PanelControls::rows().size());
    for (const auto& row : PanelControls::rows())
    {
        std::unique_ptr<juce::Component> component;
        if (PanelControls::isSlider (row.kind))
            component = std::make_unique<PanelSlider>();
        else if (PanelControls::isButton (row.kind))
            component = std::make_unique<SwitchButton>();
        else if (row.kind == Kind::readout)
            component =
                std::make_unique<IOMeter> ([this] { return source.getMeters().getSlowMeterLevel (true, 0, 0); },
                                           [this] { return source.getMeters().getMeterLevel (true, 0, false, 0); },
                                           [this] { return source.getMeters().getSlowMeterLevel (true, 1, 0); },
                                           [this] { return source.getMeters().getMeterLevel (true, 1, false, 0); });
        else
        {
            // The light lets clicks through to whatever lies beneath it.
            component = std::make_unique<OpAmpLed>();
            component->setInterceptsMouseClicks (false, false);
        }
        // The name carries the id beyond this method: the filter and band upkeep pass it to
        // SwitchOutSections to ask whether a control's section is engaged.
        if (row.id != nullptr)
            component->setName (*row.id);

        // Bound before the panel listens to any control, so the values they set do not reach it.
        if (PanelControls::isBound (row.kind))
        {
            auto& parameter = parameters.parameter (PanelControls::boundParameter (row));
            if (PanelControls::isSlider (row.kind))
                attachments.push_back (std::make_unique<FrameSliderAttachment> (
                    parameter, parameters.changes, static_cast<PanelSlider&> (*component)));
            else
                attachments.push_back (std::make_unique<FrameButtonAttachment> (
                    parameter, parameters.changes, static_cast<SwitchButton&> (*component)));
        }

        // Must come before the row joins the children, so that the search for a shared look sees
        // earlier rows only.
        auto* look = lookFor (row);
        children.push_back ({ row, components.emplace_back (std::move (component)).get(), look });
    }
    jassert ((int) attachments.size() == numAttachments);

    // Plain pointers that stay good for the panel's life: the components are held by unique_ptr,
    // so they do not move when their vector grows.
    mix = &slider (ids::mixSldr);
    mixLook = &sliderLook (ids::mixSldr);
    lowPassSwitch = &button (ids::lpActvBtn);
    lowPass = &slider (ids::lpfSldr);
    lowPassLook = &sliderLook (ids::lpfSldr);
    voicing = &slider (ids::voicingSldr);
    outputGain = &slider (ids::outGainSldr);
    trim = &slider (ids::trimOutS);
    // Both meter buttons and the readout share one name. The kind separates the readout from the
    // buttons, and the row order makes index 0 the input button and index 1 the output button.
    meterIn = &button (PanelControls::meterName, Kind::meterButton, 0);
    meterOut = &button (PanelControls::meterName, Kind::meterButton, 1);
    meter = static_cast<IOMeter*> (child (PanelControls::meterName, Kind::readout).component);
    // Found by kind, because child() can find only rows that have an id.
    for (auto& c : children)
        if (c.row.kind == Kind::light)
            opAmpLight = static_cast<OpAmpLed*> (c.component);
    highPassSwitch = &button (ids::hpActvBtn);
    highPass = &slider (ids::hpfSldr);
    highPassLook = &sliderLook (ids::hpfSldr);
    lowShelfSwitch = &button (ids::lsActvBtn);
    lowShelfGain = &slider (ids::lsfGainSldr);
    lowShelfFrequency = &slider (ids::lsFreqSldr);
    highShelfSwitch = &button (ids::hsActvBtn);
    highShelfGain = &slider (ids::hsGainSldr);
    highShelfFrequency = &slider (ids::hsFreqSldr);
    bypass = &button (ids::bypassBtn);
    infoDump = &button (ids::infoDumpBtn, Kind::hiddenButton);
    for (int b = 0; b < numBands; ++b)
        bands[(size_t) b] = bandStore.emplace_back (std::make_unique<Band> (*this, b)).get();
    gainLink = std::make_unique<SliderLinker> (*outputGain, *trim, true);
}

PluginGUI::Child& PluginGUI::child (const juce::String& id, PanelControls::Kind kind, int index)
{
    // The countdown comes last in the condition, so only rows that match in kind and id use it up.
    // With index 2 the first match leaves 1, the second leaves 0 and the third is returned.
    for (auto& c : children)
        if (c.row.kind == kind && c.row.id != nullptr && *c.row.id == id && index-- == 0)
            return c;
    jassertfalse; // every name the panel asks for is in the rows
    return children.front();
}

PanelSlider& PluginGUI::slider (const juce::String& id, PanelControls::Kind kind)
{
    // The cast is unchecked. It holds because buildChildren makes a PanelSlider for every slider
    // kind, so callers must pass a slider kind and an id that has such a row.
    return static_cast<PanelSlider&> (*child (id, kind).component);
}

LAFs::SliderLAF& PluginGUI::sliderLook (const juce::String& id, PanelControls::Kind kind)
{
    return static_cast<LAFs::SliderLAF&> (*child (id, kind).look);
}

SwitchButton& PluginGUI::button (const juce::String& id, PanelControls::Kind kind, int index)
{
    return static_cast<SwitchButton&> (*child (id, kind, index).component);
}

void PluginGUI::addChildren()
{
    using PanelControls::Kind;
    std::vector<Child*> stack;
    for (auto& c : children)
        stack.push_back (&c);
    // Sorts pointers and leaves the children in row order, which the index in child() counts on.
    // Each component added lands in front of those before it, so a low paintOrder lies at the
    // bottom. Rows with equal values have no guaranteed order.
    std::sort (stack.begin(), stack.end(),
               [] (const Child* a, const Child* b) { return a->row.paintOrder < b->row.paintOrder; });
    for (auto* c : stack)
    {
        // The range has to be set before setInitialStep below, or a high step index would be
        // clipped to the slider's default range.
        if (c->row.kind == Kind::steppedSlider)
            for (auto* band : bands)
                if (c->component == &band->stepped)
                    prepareSteppedSlider (*band);
        if (PanelControls::isSlider (c->row.kind))
            addSlider (static_cast<PanelSlider&> (*c->component), static_cast<LAFs::SliderLAF&> (*c->look));
        else if (PanelControls::isButton (c->row.kind))
            addButton (static_cast<SwitchButton&> (*c->component), static_cast<LAFs::ButtonLAF&> (*c->look));
        else
            addAndMakeVisible (*c->component);
    }
    // Waits until every control has its look, since for LB finding the nearest step also refreshes
    // the frequency knob's text.
    for (auto* band : bands)
        setInitialStep (*band);
}

void PluginGUI::addButton (SwitchButton& button, LAFs::ButtonLAF& look)
{
    for (auto* band : bands)
        if (&button == &band->onSwitch)
        {
            // Bands 1 and 2 are LMB and HMB.
            const bool wide = band->index == 1 || band->index == 2;
            button.hitFractions = wide ? wideSwitchHit : narrowSwitchHit;
            repaint();
        }
    if (look.getType() == ButtonLook::invisible)
        button.setAlpha (zoneAlpha);
    // Applies to the hidden button too: each click that tickMain triggers on it flips its state,
    // and that flip is what reaches the host.
    button.setClickingTogglesState (true);
    button.setLookAndFeel (&look);
    addAndMakeVisible (button);
    button.addListener (this);
}

void PluginGUI::addSlider (PanelSlider& slider, LAFs::SliderLAF& look)
{
    // updateLabels passes over this look, so the text hidden here stays hidden.
    if (look.getType() == SliderLook::bandShape)
        look.setValueTextShown (false);
    slider.setSliderStyle (SliderSettings::styleFor (look.getType()));
    slider.setLookAndFeel (&look);
    slider.addListener (this);
    addAndMakeVisible (slider);
}

void PluginGUI::prepareSteppedSlider (Band& band)
{
    // The slider's value is an index into the step table, in whole numbers: a table of 12 steps
    // gives a range of 0 to 11.
    band.stepped.setRange (0.0, (double) (band.steps.size() - 1), 1.0);
    // A click with Alt held returns to step 0, as a double click does.
    band.stepped.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    // Stays off, as updateLabels changes only rows of the plain slider kind.
    band.steppedLook.setValueTextShown (false);
}

void PluginGUI::setInitialStep (Band& band)
{
    if (band.steps.isEmpty())
        return;
    // Shown only: writing the step would change the sound because a window opened, in
    // an edit that holds the frequency's listener lock while the host automates it.
    band.stepped.setValue (nearestStepIndex (band.index, (int) band.frequency.getValue()), juce::dontSendNotification);
}

void PluginGUI::setMeterModeFromState()
{
    // Any stored mode other than peak is shown as RMS. Both buttons take the same state, without
    // notification, so that restoring it does not count as a click.
    const bool peak = source.getWindow().getSessionWindowState().read().meterMode == MeterMode::peak;
    meterIn->setToggleState (peak, juce::dontSendNotification);
    meterOut->setToggleState (peak, juce::dontSendNotification);
    meter->mode = peak ? IOMeter::peakMode : IOMeter::rmsMode;
}

//==============================================================================
juce::Rectangle<int> PluginGUI::scaled (const PL::DesignRect& r) const
{
    // Design units are half reference units: v x 0.5 x width / 372, truncated.
    const float w = (float) getWidth(), h = (float) getHeight();
    // At a width of 372 a design x of 101 gives 50.5 and so 50; at 744 it gives 101.
    const auto x = [w] (int v) { return (int) ((float) v * 0.5f * w / referenceWidth); };
    const auto y = [h] (int v) { return (int) ((float) v * 0.5f * h / referenceHeight); };
    // Position and size are truncated separately, so a right edge can fall a pixel short of the
    // same edge scaled as one number. At width 372, x 101 and width 101 end at 50 + 50 = 100,
    // while 202 alone gives 101.
    return { x (r.x), y (r.y), x (r.w), y (r.h) };
}

void PluginGUI::placeButton (const PL::DesignRect& r, SwitchButton& button, LAFs::ButtonLAF& look)
{
    button.setBounds (scaled (r));
    // Follows setBounds, because it hands the look the size the button has just been given.
    look.setImageBounds ((float) button.getWidth(), (float) button.getHeight(), 0, 0, 0, 0);
}

void PluginGUI::placeSlider (const PL::DesignRect& r, PanelSlider& slider, LAFs::SliderLAF& look, bool stepped)
{
    slider.setBounds (scaled (r));
    look.setImageBounds ((float) slider.getWidth(), (float) slider.getHeight(), 0, 0, 0, 0);
    SliderSettings::applyLayout (slider, look.getType(), stepped);
}

void PluginGUI::place (Child& c)
{
    using PanelControls::Kind;
    switch (c.row.kind)
    {
        // Without bounds it stays empty, so it shows nothing and takes no mouse clicks although it
        // was made visible; clicks triggered from code still work.
        case Kind::hiddenButton: break; // never placed
        case Kind::slider:
        case Kind::steppedSlider:
            placeSlider (c.row.rect, static_cast<PanelSlider&> (*c.component), static_cast<LAFs::SliderLAF&> (*c.look),
                         c.row.kind == Kind::steppedSlider);
            break;
        case Kind::button:
        case Kind::shapeZone:
        case Kind::meterButton:
            placeButton (c.row.rect, static_cast<SwitchButton&> (*c.component),
                         static_cast<LAFs::ButtonLAF&> (*c.look));
            break;
        case Kind::readout:
        case Kind::light: c.component->setBounds (scaled (c.row.rect)); break;
    }
}

void PluginGUI::resized()
{
    // Without a size every child would be scaled to an empty rectangle.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    for (auto& c : children)
        place (c);
}

//==============================================================================
void PluginGUI::paint (juce::Graphics& g)
{
    background.draw (g, getLocalBounds());
    const auto area = getLocalBounds().toFloat();
    for (auto* band : bands)
    {
        if (band->onSwitch.getToggleState())
            continue;
        // The overlay grows stronger with the gain knob's position: 0.4 at the bottom of its
        // travel, 0.4 + 0.6 x 0.5 = 0.7 in the middle and 1.0 at the top. Positions outside 0 to 1
        // are held to those ends.
        const auto p = (float) band->gain.valueToProportionOfLength (band->gain.getValue());
        g.setOpacity (p < 0.0f ? overlayBaseOpacity : overlayBaseOpacity + overlayGainOpacity * juce::jmin (p, 1.0f));
        // The image is stretched over the whole panel, not over the band's box; the box only
        // limits what repaintBandOverlay asks to have redrawn.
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
    // The gain knob is asked separately, since nothing here ensures that it lies within the
    // overlay's box. An index outside the bands has no knob, so only the panel is repainted.
    if (band >= 0 && band < numBands)
        bands[(size_t) band]->gain.repaint();
}
} // namespace t618::gui
