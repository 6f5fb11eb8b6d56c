#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace t618::gui
{
/** Gangs two sliders while Shift is held: dragging the leader with Shift alone
    moves the follower by the opposite amount, with Shift and Alt by the same
    amount. The follower is always set from the values captured when the link
    began, so one held at the end of its range follows again on the way back. */
class SliderLinker : public juce::Component, public juce::Slider::Listener
{
public:
    enum class Link
    {
        none,
        opposite, // Shift alone
        same      // Shift with Alt
    };

    SliderLinker (juce::Slider& a, juce::Slider& b, bool bothWays);
    ~SliderLinker() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void sliderValueChanged (juce::Slider* s) override;
    /** The leader's drag ends the follower's gesture. */
    void sliderDragEnded (juce::Slider* s) override;

    /** The link the given modifier keys ask for (Ctrl, or no Shift, asks for none). */
    static Link linkFor (juce::ModifierKeys mods);

    const bool bothWays;

private:
    void capture (juce::Component* leaderCandidate);
    void follow (juce::Slider& follower, double value);

    juce::Slider& a;
    juce::Slider& b;
    double refA = 0.0, refB = 0.0;
    juce::Slider* leader = nullptr;
    Link lastLink = Link::none;
    // The follower's host gesture, open from its first move until the leader's drag ends.
    std::unique_ptr<juce::Slider::ScopedDragNotification> followerGesture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLinker)
};
} // namespace t618::gui
