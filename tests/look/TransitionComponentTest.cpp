/*
 * Tests a black overlay that fades in over a parent, runs an action at full black and fades out
 * again. The overlay moves through three timers, and the tests call timerCallback themselves, so
 * no message loop or real time is involved. start() comes first in each test, because it attaches
 * the overlay to the parent and sets the first timer going.
 */
#include "look/TransitionComponent.h"

#include <gtest/gtest.h>

namespace
{
using t618::gui::TransitionComponent;

/** Drives the running timers by hand, in the order their periods would fire them. */
std::vector<float> runTransition (TransitionComponent& t)
{
    std::vector<float> opacities;
    // The limit ends the loop if a timer never stops, so a broken transition fails the test
    // instead of hanging it.
    for (int guard = 0; guard < 100; ++guard)
    {
        if (t.isTimerRunning (TransitionComponent::fadeInTimer))
            t.timerCallback (TransitionComponent::fadeInTimer);
        else if (t.isTimerRunning (TransitionComponent::midpointTimer))
        {
            // The midpoint step leaves the level at 1 and is skipped in the list, so the result
            // holds fade steps only.
            t.timerCallback (TransitionComponent::midpointTimer);
            EXPECT_EQ (t.fade.getLevel(), 1.0f);
            continue;
        }
        else if (t.isTimerRunning (TransitionComponent::fadeOutTimer))
            t.timerCallback (TransitionComponent::fadeOutTimer);
        else
            break;
        opacities.push_back (t.fade.getLevel());
    }
    return opacities;
}

TEST (Transition, FadesInRunsTheActionOnceAtFullBlackAndFadesOut)
{
    juce::Component parent;
    parent.setBounds (5, 7, 300, 200);
    TransitionComponent t;
    int actions = 0;
    // No real opacity is negative, so this value remains only if the action never ran.
    float alphaAtAction = -1.0f;
    t.start (parent);
    t.action = [&]
    {
        ++actions;
        alphaAtAction = t.fade.getLevel();
    };

    const auto seen = runTransition (t);
    EXPECT_EQ (actions, 1);
    EXPECT_EQ (alphaAtAction, 1.0f);
    // Ten steps in and ten out: index 8 is 0.9, 9 is 1, 10 is 0.9 again, 18 is 0.1 and 19 is 0.
    // Both ends are compared exactly, the steps between with room for float rounding.
    ASSERT_EQ (seen.size(), 20u);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_NEAR (seen[i], 0.1f * (float) (i + 1), 1.0e-5f) << i;
    EXPECT_EQ (seen[9], 1.0f);
    for (size_t i = 10; i < 19; ++i)
        EXPECT_NEAR (seen[i], 1.0f - 0.1f * (float) (i - 9), 1.0e-5f) << i;
    EXPECT_EQ (seen[19], 0.0f) << "ends idle at exactly 0";
    EXPECT_FALSE (t.isTimerRunning (TransitionComponent::fadeInTimer)
                  || t.isTimerRunning (TransitionComponent::midpointTimer)
                  || t.isTimerRunning (TransitionComponent::fadeOutTimer));
}

TEST (Transition, CoversFourTimesTheParentsWidthInFrontOfEverything)
{
    juce::Component parent, child;
    parent.setBounds (5, 7, 300, 200);
    parent.addAndMakeVisible (child);
    TransitionComponent t;
    t.start (parent);
    // The position is the parent's own, 5 and 7, and the width is 4 x 300 = 1200.
    EXPECT_EQ (t.getBounds(), juce::Rectangle<int> (5, 7, 1200, 200));
    EXPECT_EQ (parent.getIndexOfChildComponent (&t), parent.getNumChildComponents() - 1);
    EXPECT_TRUE (t.isVisible());
}

TEST (Transition, ClicksReachTheControlsBelow)
{
    juce::Component parent;
    parent.setSize (300, 200);
    parent.setVisible (true);
    juce::Component control;
    control.setBounds (10, 10, 50, 50);
    parent.addAndMakeVisible (control);
    TransitionComponent t;
    t.start (parent);
    // Takes one step of the fade, so the overlay is already partly opaque while it has to let the
    // click through.
    t.timerCallback (TransitionComponent::fadeInTimer);
    EXPECT_EQ (parent.getComponentAt (20, 20), &control);
}

TEST (Transition, DrawsBlackAtItsOpacityAndNothingAtZero)
{
    juce::Component parent;
    parent.setSize (40, 20);
    TransitionComponent t;
    t.start (parent);
    // start() made the overlay four times as wide as the parent; here it is set to the size of the
    // image.
    t.setBounds (0, 0, 40, 20);

    juce::Image image (juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g (image);
        t.paintOverChildren (g);
    }
    EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0);

    t.fade.setLevel (0.5f);
    {
        juce::Graphics g (image);
        t.paintOverChildren (g);
    }
    const auto p = image.getPixelAt (5, 5);
    // Half of 255 is 127.5, so either way of rounding is accepted.
    EXPECT_NEAR (p.getAlpha(), 128, 1);
    EXPECT_EQ (p.getRed(), 0);
}

TEST (Transition, WithoutAnActionTheFadeStillRuns)
{
    // The action is left unset, so the midpoint has nothing to run and must still go on to the
    // fade out.
    juce::Component parent;
    parent.setSize (40, 20);
    TransitionComponent t;
    t.start (parent);
    const auto seen = runTransition (t);
    EXPECT_EQ (seen.back(), 0.0f);
}
} // namespace
