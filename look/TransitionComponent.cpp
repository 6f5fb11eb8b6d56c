/*
 * Covers a parent with black through three timers run one after another. start sets the fade's
 * target to 1; each fade-in tick steps it until step returns true, the midpoint tick runs the
 * action and turns the target to 0, and the fade-out ticks step it back. Painting only reads the
 * current level.
 */
#include "look/TransitionComponent.h"

namespace t618::gui
{
namespace
{
// The overlay reaches this many times its parent's width, for parents that grow during the action.
constexpr int coverWidthFactor = 4;
} // namespace

TransitionComponent::TransitionComponent()
{
    setInterceptsMouseClicks (false, true);
    setOpaque (false);
    stopTimer (fadeInTimer);
    stopTimer (fadeOutTimer);
    stopTimer (midpointTimer);
}

TransitionComponent::~TransitionComponent() = default;

void TransitionComponent::start (juce::Component& parent)
{
    parent.addAndMakeVisible (this);
    toFront (false);
    setBounds (parent.getX(), parent.getY(), coverWidthFactor * parent.getWidth(), parent.getHeight());
    fade.fadeTo (1.0f);
    startTimer (fadeInTimer, fadeInPeriodMs);
}

void TransitionComponent::timerCallback (int timerID)
{
    switch (timerID)
    {
        case fadeInTimer:
            if (fade.step())
            {
                stopTimer (fadeInTimer);
                // The action waits for a timer of its own because repaint only requests painting:
                // run here, it would start before the last step is drawn.
                startTimer (midpointTimer, midpointPeriodMs);
            }
            repaint();
            break;
        case midpointTimer:
            // Timers repeat, so this one is stopped before anything else to keep the action to a
            // single run.
            stopTimer (midpointTimer);
            fade.fadeTo (0.0f);
            startTimer (fadeOutTimer, fadeOutPeriodMs);
            // An owner that assigned no action just gets the fade.
            if (action)
                action();
            repaint();
            break;
        case fadeOutTimer:
            if (fade.step())
                stopTimer (fadeOutTimer);
            repaint();
            break;
        default: break;
    }
}

void TransitionComponent::paintOverChildren (juce::Graphics& g)
{
    if (fade.getLevel() > 0.0f)
    {
        g.setColour (juce::Colour (0xff000000).withAlpha (fade.getLevel()));
        g.fillRect (getLocalBounds());
    }
}
} // namespace t618::gui
