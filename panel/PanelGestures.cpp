// What the panel does with the mouse, the wheel and clicks: stepped frequencies,
// meter modes, section switch-out, frequency hunting and event forwarding.

#include "panel/PluginGUI.h"

#include "core/GlobalGuiSettings.h"
#include "model/Identifiers.h"
#include "model/ParameterTable.h"
#include "model/StepTables.h"
#include "model/WindowState.h"
#include "panel/AudioActivity.h"
#include "panel/FrequencyHunt.h"
#include "panel/NearestStep.h"
#include "panel/RealtimeModifiers.h"
#include "panel/SliderSettings.h"
#include "panel/UserChange.h"
#include "resources/ImageLoading.h"
#include "resources/Resources.h"

#include <cmath>

namespace t618::gui
{
namespace PL = PanelLayout;

namespace
{
// Applied together with disabling the control, so a dimmed control also ignores the mouse.
constexpr float switchedOutAlpha = 0.5f;
// Gain knob steps with its band's step switch on and off, in dB.
constexpr float steppedGainStep = 0.5f, continuousGainStep = 0.01f;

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

// Handles the step switches, the shape zones and the meter switches. Any other button passes
// through both tests without effect here.
void PluginGUI::buttonClicked (juce::Button* button)
{
    for (auto* band : bands)
    {
        if (button == &band->stepSwitch)
        {
            // Only the step is stored at this point. The slider takes it up in applyStep, at its
            // next snap or arrow press, so flipping the switch doesn't itself move the gain.
            band->gain.step = band->stepSwitch.getToggleState() ? steppedGainStep : continuousGainStep;
            band->gain.updateText();
            return;
        }
        for (int z = 0; z < numShapes; ++z)
            if (button == &band->zones[(size_t) z])
            {
                // The zone's number is the shape's value: a click on the middle zone sets the
                // shape slider to 1.
                UserChange::setValue (band->shape, (double) z);
                return;
            }
    }
    if (button == meterIn || button == meterOut)
        onMeterButtonClicked (*static_cast<SwitchButton*> (button));
}

// Keeps the two switches in agreement, whichever was clicked: on means peak for both, off means
// RMS for both.
void PluginGUI::onMeterButtonClicked (SwitchButton& clicked)
{
    auto& other = &clicked == meterIn ? *meterOut : *meterIn;
    const bool peak = clicked.getToggleState();
    // Without a notification the partner doesn't come back through buttonClicked, which would run
    // all of this a second time for one click.
    if (other.getToggleState() != peak)
        other.setToggleState (peak, juce::dontSendNotification);
    // The meter and the session's window state must get the same mode, or the saved choice would
    // differ from what is displayed.
    meter->mode = peak ? IOMeter::peakMode : IOMeter::rmsMode;
    source.getWindow().getSessionWindowState().setMeterMode (peak ? MeterMode::peak : MeterMode::rms);
    source.getWindow().markStateChanged();
}

// Turns a move of a stepped slider into a change of its band's frequency, and redraws the band's
// overlay when its gain moves.
void PluginGUI::sliderValueChanged (juce::Slider* slider)
{
    for (auto* band : bands)
        if (slider == &band->stepped)
        {
            // The stepped slider's value is an index, not a frequency: at 3 it selects steps[3].
            // With the step switch off, or an index outside the list, the frequency knob keeps its
            // value.
            const int index = (int) band->stepped.getValue();
            if (band->stepSwitch.getToggleState() && index >= 0 && index < band->steps.size())
                UserChange::setValue (band->frequency, band->steps[index],
                                      steppedGestures[(size_t) band->index] != nullptr);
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

// The stepped slider isn't bound, so its drag has to be announced on the frequency slider that is.
// The ScopedDragNotification reports a drag start when constructed and a drag end when destroyed.
// The null test keeps a repeated start from opening a second gesture for the band.
void PluginGUI::sliderDragStarted (juce::Slider* slider)
{
    for (auto* band : bands)
        if (slider == &band->stepped && steppedGestures[(size_t) band->index] == nullptr)
            steppedGestures[(size_t) band->index] =
                std::make_unique<juce::Slider::ScopedDragNotification> (band->frequency);
}

void PluginGUI::sliderDragEnded (juce::Slider* slider)
{
    // Destroying the notification closes the gesture. An empty slot is left as it is, so an end
    // without a start does no harm.
    for (auto* band : bands)
        if (slider == &band->stepped)
            steppedGestures[(size_t) band->index].reset();
}

void PluginGUI::endOpenDrags()
{
    // The release goes through the slider's own mouseUp, so its normal end-of-drag handling runs.
    // The cast relies on each row of a slider kind having been built as a PanelSlider.
    for (auto& c : children)
        if (PanelControls::isSlider (c.row.kind))
            if (auto& s = static_cast<PanelSlider&> (*c.component); s.getThumbBeingDragged() >= 0)
                forwardMouseEvent (s, forwardUp); // the release the window will never deliver
    // Catches a gesture whose slider no longer reports a drag. Slots already emptied by
    // sliderDragEnded are unaffected.
    for (auto& gesture : steppedGestures)
        gesture.reset();
}

//==============================================================================
PanelSlider* PluginGUI::getSectionControl (const juce::String& id) const
{
    // An id without a control gives nullptr, which the callers test for and skip.
    const auto found = sectionControls.find (id);
    return found == sectionControls.end() ? nullptr : found->second;
}

// Zero switches the section out, any other value brings it back. Both chains are written with the
// same value so that they agree.
void PluginGUI::setSectionEngagedEverywhere (const SwitchOutSections::Section& section, int value)
{
    for (const auto* id : section)
        for (const int chain : { core::WindowChains::mainChain, core::WindowChains::iirChain })
            chains.setSectionEngaged (chain, *id, value);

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

// One control under the pointer is enough to take out its whole section. The position is in panel
// coordinates, like the bounds it is tested against.
void PluginGUI::disengageSectionUnderMouse (const SwitchOutSections::Section& section, juce::Point<int> mouse)
{
    bool over = false;
    for (const auto* id : section)
        if (auto* c = getSectionControl (*id); c != nullptr && c->getBounds().contains (mouse))
            over = true;
    if (! over)
        return;
    // Ends early when the section is already fully out, so holding the keys over it doesn't
    // rewrite the chains or repaint on each pass.
    bool anyEngaged = false;
    for (const auto* id : section)
        anyEngaged = anyEngaged || SwitchOutSections::isSectionEngaged (chains, *id);
    if (! anyEngaged)
        return;

    setSectionEngagedEverywhere (section, 0);
}

void PluginGUI::engageSection (const SwitchOutSections::Section& section)
{
    // A single control that is still out is enough to engage the whole section again; when none
    // is, nothing is written or repainted.
    bool allEngaged = true;
    for (const auto* id : section)
        allEngaged = allEngaged && SwitchOutSections::isSectionEngaged (chains, *id);
    if (allEngaged)
        return;

    setSectionEngagedEverywhere (section, 1);
}

bool PluginGUI::anySectionSwitchedOut() const
{
    for (const auto* id : SwitchOutSections::switchableControls())
        if (! SwitchOutSections::isSectionEngaged (chains, *id))
            return true;
    return false;
}

// Ctrl and Alt together switch out the section under the pointer; with neither held, everything
// comes back. Moving the pointer to another section while holding both takes that one out too, and
// the first stays out.
void PluginGUI::runSwitchOutPass()
{
    const auto bothDown = [] (juce::ModifierKeys m) { return m.isCtrlDown() && m.isAltDown(); };
    const auto noneDown = [] (juce::ModifierKeys m) { return ! m.isCtrlDown() && ! m.isAltDown(); };

    // The server is asked (a round trip) only when its answer can matter: while a
    // section is out, because the keys' release puts it back wherever it happened,
    // and while Ctrl+Alt was last seen held. Otherwise the keys as the framework
    // last saw them, which costs nothing.
    const auto seen = juce::ModifierKeys::currentModifiers;
    const bool ask = ctrlAltLastAsked || bothDown (seen) || anySectionSwitchedOut();
    const auto mods = ask ? getRealtimeModifiers() : seen;
    // Remembering the last answer makes the next pass ask again after the keys were seen held, so
    // the release is noticed even if the framework missed it. That pass then clears the flag.
    if (ask)
        ctrlAltLastAsked = bothDown (mods);

    if (bothDown (mods))
    {
        // Must come after getRealtimeModifiers, which stores the position read here. Both keys
        // can't be found down without asking, so the position is from this pass.
        const auto mouse = getMousePositionInPanel(); // the same answer's position
        for (const auto& section : SwitchOutSections::sections())
            disengageSectionUnderMouse (section, mouse);
        return; // nothing comes back while both are held
    }
    // With just one of the two keys down nothing changes either way: letting go of Alt alone
    // doesn't bring a section back until Ctrl is up too.
    if (! noneDown (mods))
        return;
    for (const auto& section : SwitchOutSections::sections())
        engageSection (section);
}

//==============================================================================
bool PluginGUI::isBandControl (const juce::Component* c) const
{
    // The controls on which a right press may start a hunt. A band's shape selector and its
    // switches don't count.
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

// Calls the target's handler directly with a made-up event at its centre. Hit testing is bypassed
// and the target's mouse listeners don't hear it, so a forwarded event can't return to the panel
// and be forwarded again.
void PluginGUI::forwardMouseEvent (juce::Component& target, int kind)
{
    const juce::Point<float> centre ((float) (target.getWidth() / 2), (float) (target.getHeight() / 2));
    const auto now = juce::Time::getCurrentTime();
    // Down position and time equal the current ones, with no clicks and no drag, so the target
    // sees no movement since the press.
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

// A right press over a band's frequency or gain control starts a hunt on that band: a boost, or a
// cut with Shift held.
void PluginGUI::mouseDown (const juce::MouseEvent& e)
{
    forwardToPartner (e, forwardDown);

    const auto mods = juce::ModifierKeys::currentModifiers;
    const bool qualifies = mods.isRightButtonDown() && (e.eventComponent == this || isBandControl (e.eventComponent));
    if (! qualifies)
        return;
    const int mode = mods.isShiftDown() ? FrequencyHunt::cut : FrequencyHunt::boost;
    // The event may come from a child and then holds that child's coordinates. It is converted to
    // the panel's, because getBounds is relative to the parent.
    const auto point = e.getEventRelativeTo (this).position;
    for (auto* band : bands)
        for (const auto* c :
             { (juce::Component*) &band->frequency, (juce::Component*) &band->stepped, (juce::Component*) &band->gain })
        {
            const auto b = c->getBounds().toFloat();
            // The plain rectangle decides, not the slider's hitTest, so a press on the panel just
            // outside a round knob but within its bounds still counts. Right and bottom edges are
            // excluded.
            if (point.x >= b.getX() && point.y >= b.getY() && point.x < b.getRight() && point.y < b.getBottom())
            {
                startHunt (band->index, mode);
                return;
            }
        }
}

void PluginGUI::startHunt (int band, int mode)
{
    // Runs even during a hunt, so another press can change the band or the mode. What follows is
    // set up once per hunt.
    FrequencyHunt::forceBand (chains, band, mode);
    if (huntingActive)
        return;
    huntingActive = true;
    restartBlink();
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
    // Makes a call without a hunt harmless, so nothing is released or scheduled twice.
    if (! huntingActive)
        return;
    FrequencyHunt::release (chains);
    huntingActive = false;
    restartBlink();
    // The wheels stay off for a short while after the release. The panel may be deleted before the
    // callback runs, in which case the safe pointer is null and nothing is touched.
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
    // A slider with its wheel disabled hands the wheel event to its parent, so during a hunt it
    // reaches the panel's mouseWheelMove, which drops it.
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
    // Keys and position come from one query and so belong to the same moment. The position is kept
    // for getMousePositionInPanel.
    const auto now = queryPointer();
    lastAskedPointer = now.screenPosition;
    return now.modifiers;
}

juce::Point<int> PluginGUI::getMousePositionInPanel() const
{
    // A null source component means screen coordinates. Before the first query there is no stored
    // position, and the framework's own is used.
    if (lastAskedPointer.has_value())
        return getLocalPoint (nullptr, *lastAskedPointer).roundToInt();
    return getMouseXYRelative();
}
} // namespace t618::gui
