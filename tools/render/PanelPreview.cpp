#include "tools/render/PanelPreview.h"

#include "model/Identifiers.h"
#include "panel/PanelLayout.h"
#include "resources/ImageLoading.h"
#include "resources/Resources.h"

namespace t618::render
{
namespace
{
namespace PL = gui::PanelLayout;

juce::Rectangle<int> rectOf (const PL::DesignRect& r)
{
    return { r.x, r.y, r.w, r.h };
}

constexpr int lowMidBand = 1;
} // namespace

PanelPreview::PanelPreview()
{
    background = resources::cachedImage (resources::_T618_background_png, resources::_T618_background_pngSize);
    lowMidOverlay = resources::cachedImage (resources::xOVER3_png, resources::xOVER3_pngSize);

    const int bandFrequencyTypes[] = { 1, 2, 3, 4 }, bandGainTypes[] = { 5, 6, 7, 8 };
    const double frequencies[] = { 0.35, 0.5, 0.62, 0.8 }, gains[] = { 0.7, 0.5, 0.3, 0.62 };
    const juce::String stepIds[] = { ids::lbStpBtn, ids::lmbStpBtn, ids::mhbStpBtn, ids::hbStpBtn };
    for (int b = 0; b < PL::numBands; ++b)
    {
        const auto& band = PL::bands[b];
        addKnob (bandFrequencyTypes[b], rectOf (band.frequency), frequencies[b]);
        addKnob (bandGainTypes[b], rectOf (band.gain), gains[b], b != lowMidBand);
        addKnob (14, rectOf (band.shape), b / 2.0 > 1.0 ? 1.0 : b * 0.5);
        addSwitch (b < 2 ? 14 : 13, rectOf (band.onSwitch), b != lowMidBand);
        addSwitch (12, rectOf (band.stepSwitch), b == 0 || b == 3, stepIds[b]);
    }
    addKnob (9, rectOf (PL::voicing), 0.62);
    addKnob (9, rectOf (PL::mix), 1.0);
    addKnob (13, rectOf (PL::outputGain), 0.58);
    addKnob (19, rectOf (PL::trim), 0.4);
    addKnob (11, rectOf (PL::lowPass), 6.0 / 8.0);
    addKnob (10, rectOf (PL::highPass), 3.0 / 12.0);
    addKnob (12, rectOf (PL::tremorGain), 0.45);
    addKnob (15, rectOf (PL::lowShelfFrequency), 0.3);
    addKnob (16, rectOf (PL::lowShelfGain), 0.6);
    addKnob (17, rectOf (PL::highShelfFrequency), 0.55);
    addKnob (18, rectOf (PL::highShelfGain), 0.25, false);

    addSwitch (8, rectOf (PL::lowPassSwitch), true);
    addSwitch (9, rectOf (PL::highPassSwitch), true);
    addSwitch (10, rectOf (PL::lowShelfSwitch), true);
    addSwitch (11, rectOf (PL::highShelfSwitch), false);
    addSwitch (2, rectOf (PL::bypass), false);
    addSwitch (4, rectOf (PL::oversampling), true);
    addSwitch (3, rectOf (PL::polarity), false);
    addSwitch (15, rectOf (PL::hammer), true);
    addSwitch (5, rectOf (PL::dualMono), false);

    const auto level = [] (float db) { return [db] { return db; }; };
    meter = std::make_unique<gui::IOMeter> (level (-14.0f), level (-6.3f), level (-9.0f), level (0.4f));
    meter->stopTimer (gui::IOMeter::tickTimer);
    meter->timerCallback (gui::IOMeter::tickTimer);
    addAndMakeVisible (*meter);
    addSwitch (24, rectOf (PL::meterIn), true);
    addSwitch (25, rectOf (PL::meterOut), true);

    light = std::make_unique<gui::OpAmpLed>();
    light->tick (1.5f, true);
    addAndMakeVisible (*light);

    setSize (PL::designWidth, PL::designHeight);
}

PanelPreview::~PanelPreview()
{
    for (auto& k : knobs)
        k.slider->setLookAndFeel (nullptr);
    for (auto& s : switches)
        s.button->setLookAndFeel (nullptr);
}

void PanelPreview::addKnob (int type, const juce::Rectangle<int>& rect, double position, bool lit)
{
    Knob k { std::make_unique<gui::LAFs::SliderLAF> (type), std::make_unique<gui::MSlider>() };
    k.slider->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    k.slider->setRange (0.0, 1.0);
    k.slider->setValue (position, juce::dontSendNotification);
    k.look->setLit (lit);
    k.slider->setLookAndFeel (k.look.get());
    k.slider->setBounds (rect);
    k.look->setImageBounds ((float) rect.getWidth(), (float) rect.getHeight(), 0, 0, 0, 0);
    addAndMakeVisible (*k.slider);
    knobs.push_back (std::move (k));
}

void PanelPreview::addSwitch (int type, const juce::Rectangle<int>& rect, bool on, const juce::String& name)
{
    Switch s { std::make_unique<gui::LAFs::ButtonLAF> (type), std::make_unique<gui::MToggleButton>() };
    s.button->setName (name);
    s.button->setToggleState (on, juce::dontSendNotification);
    s.button->setLookAndFeel (s.look.get());
    s.button->setBounds (rect);
    s.look->setImageBounds ((float) rect.getWidth(), (float) rect.getHeight(), 0, 0, 0, 0);
    addAndMakeVisible (*s.button);
    switches.push_back (std::move (s));
}

void PanelPreview::resized()
{
    meter->setBounds (rectOf (PL::levelReadout));
    light->setBounds (rectOf (PL::opAmpLight));
}

void PanelPreview::paint (juce::Graphics& g)
{
    g.drawImage (background, getLocalBounds().toFloat());
    // The low-mid band is switched off here: its overlay dims the band's engravings.
    g.setOpacity (0.7f);
    g.drawImage (lowMidOverlay, getLocalBounds().toFloat());
    g.setOpacity (1.0f);
}
} // namespace t618::render
