#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/AlphaFader.h"

#include <functional>

namespace t618::gui
{
/** A black overlay that fades in over its parent, runs its action once while
    the parent is fully covered, then fades out. It takes no clicks: they reach
    whatever lies below. */
class TransitionComponent : public juce::Component, public juce::MultiTimer
{
public:
    // Timer ids and periods.
    static constexpr int fadeInTimer = 0;
    static constexpr int midpointTimer = 1;
    static constexpr int fadeOutTimer = 2;
    static constexpr int fadeInPeriodMs = 10;
    static constexpr int midpointPeriodMs = 10;
    static constexpr int fadeOutPeriodMs = 20;
    static constexpr float alphaStep = 0.1f;

    TransitionComponent();
    ~TransitionComponent() override;

    /** Puts the overlay in front of everything in parent, four times the parent's
        width (so a window that grows during the action stays covered), and starts
        the fade in from the current opacity. */
    void start (juce::Component& parent);

    void paintOverChildren (juce::Graphics& g) override;
    void timerCallback (int timerID) override;

    /** Runs once per transition, at full black. The owner assigns it after start. */
    std::function<void()> action;
    /** The black's opacity. */
    AlphaFader fade { alphaStep, alphaStep, 0.0f };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransitionComponent)
};
} // namespace t618::gui
