/*
 * Rebuilds the look of the knob panel from the panel's own table of rows, with fixed states in
 * place of a processor. The constructor sorts the rows by paint order and turns each into a knob,
 * a switch, the meter or the light, taking positions and states from the tables at the top. Knobs
 * and switches get their bounds as they are added, while the meter and the light get theirs in
 * resized(). The background and the overlay are painted beneath these child widgets.
 */
#include "tools/render/PanelPreview.h"

#include "model/Identifiers.h"
#include "panel/PanelControls.h"
#include "panel/PanelLayout.h"
#include "resources/ImageLoading.h"
#include "resources/Resources.h"

#include <algorithm>

namespace t618::render
{
namespace
{
namespace PL = gui::PanelLayout;
namespace PC = gui::PanelControls;

juce::Rectangle<int> rectOf (const PL::DesignRect& r)
{
    return { r.x, r.y, r.w, r.h };
}

/** Where the preview turns each knob (0 .. 1), and whether its strip is lit. */
struct KnobState
{
    const juce::String& id;
    double position;
    bool lit = true;
};

// Matched to the panel's slider rows by id; a slider row with no entry here gets no knob in the
// picture. The two fractions come to 0.75 and 0.25.
const KnobState knobStates[] = {
    { ids::eq1FreqSldr, 0.35 },       { ids::eq2FreqSldr, 0.5 },
    { ids::eq3FreqSldr, 0.62 },       { ids::eq4FreqSldr, 0.8 },
    { ids::eq1GainSldr, 0.7 },        { ids::eq2GainSldr, 0.5, false }, // the low-mid band is off
    { ids::eq3GainSldr, 0.3 },        { ids::eq4GainSldr, 0.62 },
    { ids::lbTypeSldr, 0.0 },         { ids::lmbTypeSldr, 0.5 },
    { ids::mhbTypeSldr, 1.0 },        { ids::hbTypeSldr, 1.0 },
    { ids::voicingSldr, 0.62 },       { ids::mixSldr, 1.0 },
    { ids::outGainSldr, 0.58 },       { ids::trimOutS, 0.4 },
    { ids::lpfSldr, 6.0 / 8.0 },      { ids::hpfSldr, 3.0 / 12.0 },
    { ids::trGainSldr, 0.45 },        { ids::lsFreqSldr, 0.3 },
    { ids::lsfGainSldr, 0.6 },        { ids::hsFreqSldr, 0.55 },
    { ids::hsGainSldr, 0.25, false },
};

/** The switches the preview shows on; the others are off. */
const juce::String* const switchesOn[] = { &ids::eq1ActBtn, &ids::eq3ActBtn,    &ids::eq4ActBtn, &ids::lbStpBtn,
                                           &ids::hbStpBtn,  &ids::lpActvBtn,    &ids::hpActvBtn, &ids::lsActvBtn,
                                           &ids::osBtn,     &ids::hammerActvBtn };
} // namespace

PanelPreview::PanelPreview()
{
    background = resources::cachedImage (resources::_T618_background_png, resources::_T618_background_pngSize);
    lowMidOverlay = resources::cachedImage (resources::xOVER3_png, resources::xOVER3_pngSize);

    // Makes a level source that returns the same reading at each call. The inner lambda copies db,
    // so it stays valid after this one returns.
    const auto level = [] (float db) { return [db] { return db; }; };
    meter = std::make_unique<gui::IOMeter> (level (-14.0f), level (-6.3f), level (-9.0f), level (0.4f));
    // With its timer stopped, the meter takes one tick by hand and then holds that reading for the
    // picture.
    meter->stopTimer (gui::IOMeter::tickTimer);
    meter->timerCallback (gui::IOMeter::tickTimer);
    light = std::make_unique<gui::OpAmpLed>();
    light->tick (1.5f, true);

    // The panel's own rows, drawn from the lowest up: the same looks at the same places.
    std::vector<const PC::Row*> stack;
    // The stack keeps pointers to the rows, so rows() has to refer to storage that outlasts this
    // constructor.
    for (const auto& row : PC::rows())
        stack.push_back (&row);
    // Children added later are drawn on top, so the lowest paint order comes first. The stable
    // sort leaves rows of equal order as the table has them.
    std::stable_sort (stack.begin(), stack.end(),
                      [] (const PC::Row* a, const PC::Row* b) { return a->paintOrder < b->paintOrder; });
    for (const auto* row : stack)
    {
        switch (row->kind)
        {
            case PC::Kind::slider:
                for (const auto& k : knobStates)
                    if (k.id == *row->id)
                        addKnob (row->look, rectOf (row->rect), k.position, k.lit);
                break;
            case PC::Kind::button:
            case PC::Kind::meterButton:
            {
                bool on = row->kind == PC::Kind::meterButton; // the peak reading
                // Once on, it stays on: a meter button is lit without being listed, and a plain
                // button needs its id in the list.
                for (const auto* id : switchesOn)
                    on = on || *id == *row->id;
                addSwitch (row->look, rectOf (row->rect), on, *row->id);
                break;
            }
            case PC::Kind::readout: addAndMakeVisible (*meter); break;
            case PC::Kind::light: addAndMakeVisible (*light); break;
            case PC::Kind::steppedSlider:
            case PC::Kind::shapeZone:
            case PC::Kind::hiddenButton: break; // nothing to see
        }
    }

    // Comes last because setSize() calls resized() at once, and that uses the meter and the light.
    setSize (PL::designWidth, PL::designHeight);
}

PanelPreview::~PanelPreview()
{
    // A JUCE component does not own its look-and-feel, so the links are cleared while both halves
    // of each pair still exist.
    for (auto& k : knobs)
        k.slider->setLookAndFeel (nullptr);
    for (auto& s : switches)
        s.button->setLookAndFeel (nullptr);
}

void PanelPreview::addKnob (int type, const juce::Rectangle<int>& rect, double position, bool lit)
{
    // Both halves live on the heap, so the pointers given to the slider and to this component stay
    // valid when the vector moves its entries.
    Knob k { std::make_unique<gui::LAFs::SliderLAF> (type), std::make_unique<gui::PanelSlider>() };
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
    Switch s { std::make_unique<gui::LAFs::ButtonLAF> (type), std::make_unique<gui::SwitchButton>() };
    // The row's id becomes the button's name, where the look can read it.
    s.button->setName (name);
    s.button->setToggleState (on, juce::dontSendNotification);
    s.button->setLookAndFeel (s.look.get());
    s.button->setBounds (rect);
    s.look->setImageBounds ((float) rect.getWidth(), (float) rect.getHeight(), 0, 0, 0, 0);
    addAndMakeVisible (*s.button);
    switches.push_back (std::move (s));
}

// Knobs and switches are not placed again here, so the layout holds at design size only. A smaller
// picture is had by scaling the snapshot.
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
    // Set back so that later drawing with this context is not dimmed too.
    g.setOpacity (1.0f);
}
} // namespace t618::render
