/*
 * Arms a timer on a plain left press; release or too much movement disarms it, and expiry passes a
 * rebuilt event to onHold.
 */
#include "browser/HoldToMenu.h"

namespace t618::gui
{
namespace
{
bool isOnScrollBar (juce::Component* c)
{
    // The press can land on a child of the scroll bar, so the parents are searched too.
    for (; c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::ScrollBar*> (c) != nullptr)
            return true;
    return false;
}
} // namespace

HoldToMenu::~HoldToMenu()
{
    stopTimer();
}

void HoldToMenu::cancel()
{
    stopTimer();
    pending = false;
}

void HoldToMenu::mouseDown (const juce::MouseEvent& e)
{
    cancel();
    if (! e.mods.isLeftButtonDown() || e.mods.isRightButtonDown() || isOnScrollBar (e.eventComponent))
        return;

    // A MouseEvent has const members and cannot be assigned, hence emplace.
    press.emplace (e);
    pending = true;
    startTimer (holdMs);
}

void HoldToMenu::mouseDrag (const juce::MouseEvent& e)
{
    if (e.getDistanceFromDragStart() > slopPixels)
        cancel();
}

void HoldToMenu::mouseUp (const juce::MouseEvent&)
{
    cancel();
}

void HoldToMenu::timerCallback()
{
    stopTimer();
    if (! pending || ! press.has_value())
        return;

    const auto& p = *press;
    // withFlags adds the right button to the stored modifiers, so the left one stays set as well.
    const juce::MouseEvent held (p.source, p.position, p.mods.withFlags (juce::ModifierKeys::rightButtonModifier),
                                 p.pressure, p.orientation, p.rotation, p.tiltX, p.tiltY, p.eventComponent,
                                 p.originalComponent, p.eventTime, p.mouseDownPosition, p.mouseDownTime,
                                 p.getNumberOfClicks(), false);
    pending = false;
    fired = true;
    // fired stays true from here on; only the down time tells this press from later ones in
    // firedForPress.
    firedDownTime = p.mouseDownTime;
    if (onHold)
        onHold (held);
}
} // namespace t618::gui
