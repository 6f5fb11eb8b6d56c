#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace t618::gui
{
/** A transparent layer over the whole editor, directly below the open browser: a
    click anywhere else closes the browser, and for a double-click's time after
    that the catcher keeps swallowing clicks, so the second click of a double
    click reaches nothing under it. */
class OutsideCatcher : public juce::Component, public juce::Timer
{
public:
    /** browser: the component it lies under; clock: the millisecond counter of the double-click time. */
    OutsideCatcher (juce::Component& browser, std::function<juce::uint32()> clock);

    /** Places the catcher after the browser's visibility, parent or parent's size
        changed: while the browser is open, a visible child of its parent covering
        it, directly below the browser; after a click on it closed the browser, kept
        for the double-click time; otherwise hidden. */
    void follow();

    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void timerCallback() override;
    void visibilityChanged() override;

    /** Whether a click outside may close the browser now (not while it holds a panel). */
    std::function<bool()> mayClose;
    /** Closes the browser. */
    std::function<void()> onClose;

private:
    void hide();

    juce::Component& owner;
    const std::function<juce::uint32()> now;
    juce::uint32 catchUntil = 0;
};
} // namespace t618::gui
