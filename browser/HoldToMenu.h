#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace t618::gui
{
/** Press-and-hold on a list: a left press held for a second without moving more
    than a few pixels calls onHold with a copy of the press that carries the right
    button, so it takes the same path as a right click. Attach it as a mouse
    listener of the list with its nested children. */
class HoldToMenu : public juce::MouseListener, private juce::Timer
{
public:
    static constexpr int holdMs = 1000;
    static constexpr int slopPixels = 6;

    ~HoldToMenu() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** Fires a pending hold now (what the timer does after holdMs). */
    void timerCallback() override;

    /** Whether a hold has fired for the press that went down at this time. */
    bool firedForPress (juce::Time mouseDownTime) const { return fired && firedDownTime == mouseDownTime; }
    bool isPending() const { return pending; }

    std::function<void (const juce::MouseEvent&)> onHold;

private:
    void cancel();

    std::optional<juce::MouseEvent> press;
    bool pending = false;
    bool fired = false;
    juce::Time firedDownTime;
};
} // namespace t618::gui
