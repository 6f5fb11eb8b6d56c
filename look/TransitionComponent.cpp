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
    startTimer (fadeInTimer, fadeInPeriodMs);
}

void TransitionComponent::timerCallback (int timerID)
{
    switch (timerID)
    {
        case fadeInTimer:
            alpha += alphaStep;
            if (alpha >= 1.0f)
            {
                stopTimer (fadeInTimer);
                startTimer (midpointTimer, midpointPeriodMs);
                alpha = 1.0f;
            }
            repaint();
            break;
        case midpointTimer:
            stopTimer (midpointTimer);
            startTimer (fadeOutTimer, fadeOutPeriodMs);
            // An owner that assigned no action just gets the fade.
            if (action)
                action();
            repaint();
            break;
        case fadeOutTimer:
            alpha -= alphaStep;
            if (alpha <= 0.0f)
            {
                stopTimer (fadeOutTimer);
                alpha = 0.0f;
            }
            repaint();
            break;
        default: break;
    }
}

void TransitionComponent::paintOverChildren (juce::Graphics& g)
{
    if (alpha > 0.0f)
    {
        g.setColour (juce::Colour (0xff000000).withAlpha (alpha));
        g.fillRect (getLocalBounds());
    }
}
} // namespace t618::gui
