/*
 * Puts a click-catching layer behind the owner component and takes it away again when it has no
 * more to do. follow() chooses between shown, lingering and hidden from the owner's visibility and
 * catchUntil; a click sets catchUntil and closes the owner, and the timer later clears it and
 * calls follow() again. Times are compared by signed difference, which holds across the counter's
 * wrap, and a catchUntil of 0 means no wait.
 */
#include "browser/OutsideCatcher.h"

#include "look/InlineMenu.h"

namespace t618::gui
{
OutsideCatcher::OutsideCatcher (juce::Component& browser, std::function<juce::uint32()> clock)
    : owner (browser), now (std::move (clock))
{
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setVisible (false);
}

void OutsideCatcher::hide()
{
    stopTimer();
    catchUntil = 0;
    setVisible (false);
}

void OutsideCatcher::follow()
{
    auto* parent = owner.getParentComponent();
    if (parent == nullptr)
    {
        hide();
        return;
    }

    if (owner.isVisible())
    {
        stopTimer();
        catchUntil = 0;
        const auto wasShownHere = getParentComponent() == parent && isVisible();
        if (getParentComponent() != parent)
            parent->addChildComponent (*this);
        setBounds (parent->getLocalBounds());
        setVisible (true);
        // Later calls, such as after a resize, leave the order of the siblings alone.
        if (! wasShownHere)
        {
            toFront (false);
            owner.toFront (false);
        }
        return;
    }

    const auto current = now();
    if (catchUntil != 0 && (juce::int32) (catchUntil - current) >= 0)
    {
        // hitTest still catches at catchUntil itself, so with 500 ms left the timer runs for 501.
        startTimer ((int) (catchUntil - current) + 1);
        return;
    }
    hide();
}

bool OutsideCatcher::hitTest (int x, int y)
{
    if (auto* parent = getParentComponent())
        for (auto* child : parent->getChildren())
            if (child->isVisible() && dynamic_cast<InlineMenu*> (child) != nullptr)
                return false;

    if (owner.isVisible())
    {
        // The owner lies in front and is asked first, so a point that gets here was not taken by
        // it.
        if (auto* parent = getParentComponent())
            if (parent->getIndexOfChildComponent (this) < parent->getIndexOfChildComponent (&owner))
                return true;
        const auto p = owner.getLocalPoint (this, juce::Point<int> (x, y));
        return ! owner.getLocalBounds().contains (p);
    }

    return catchUntil != 0 && (juce::int32) (now() - catchUntil) <= 0;
}

void OutsideCatcher::mouseDown (const juce::MouseEvent&)
{
    if (! owner.isVisible() || (mayClose && ! mayClose()))
        return;
    // Set before onClose: hiding the owner leads to follow(), which would otherwise hide the
    // catcher at once.
    catchUntil = now() + (juce::uint32) juce::MouseEvent::getDoubleClickTimeout();
    if (catchUntil == 0)
        catchUntil = 1;
    if (onClose)
        onClose();
}

void OutsideCatcher::timerCallback()
{
    stopTimer();
    catchUntil = 0;
    follow();
}

void OutsideCatcher::visibilityChanged()
{
    if (isVisible() && ! owner.isVisible() && (catchUntil == 0 || (juce::int32) (now() - catchUntil) > 0))
        follow();
}
} // namespace t618::gui
