#include "panel/SliderLinker.h"

#include "panel/UserChange.h"

namespace t618::gui
{
SliderLinker::SliderLinker (juce::Slider& first, juce::Slider& second, bool linkBothWays)
    : bothWays (linkBothWays), a (first), b (second)
{
    for (auto* s : { &a, &b })
    {
        s->addListener (this);
        s->addMouseListener (this, true);
    }
}

SliderLinker::~SliderLinker()
{
    followerGesture.reset();
    for (auto* s : { &a, &b })
    {
        s->removeListener (this);
        s->removeMouseListener (this);
    }
}

SliderLinker::Link SliderLinker::linkFor (juce::ModifierKeys mods)
{
    if (! mods.isShiftDown() || mods.isCtrlDown())
        return Link::none;
    return mods.isAltDown() ? Link::same : Link::opposite;
}

void SliderLinker::capture (juce::Component* leaderCandidate)
{
    followerGesture.reset(); // a new link: the last one's follower is let go
    refA = a.getValue();
    refB = b.getValue();
    if (leaderCandidate == &a)
        leader = &a;
    else if (leaderCandidate == &b)
        leader = &b;
}

void SliderLinker::mouseDown (const juce::MouseEvent& e)
{
    const auto link = linkFor (juce::ModifierKeys::currentModifiers);
    if (link == Link::none)
        return;
    capture (e.eventComponent);
    // The press starts the link: without this the first value change would
    // capture again and lose the drag's first step.
    lastLink = link;
}

void SliderLinker::sliderValueChanged (juce::Slider* s)
{
    const auto link = linkFor (juce::ModifierKeys::currentModifiers);
    if (link != lastLink)
        capture (s);
    lastLink = link;
    if (link == Link::none)
        return;

    const double sign = link == Link::opposite ? -1.0 : 1.0;
    if (s == &a && leader == &a)
        follow (b, refB + sign * (a.getValue() - refA));
    else if (s == &b && leader == &b && bothWays)
        follow (a, refA + sign * (b.getValue() - refB));
}

void SliderLinker::follow (juce::Slider& follower, double value)
{
    // Moved with a dragged leader, the follower is touched for as long as the drag
    // lasts; moved any other way, each move is a gesture of its own.
    if (followerGesture == nullptr && leader != nullptr && leader->getThumbBeingDragged() >= 0
        && UserChange::wouldChange (follower, value))
        followerGesture = std::make_unique<juce::Slider::ScopedDragNotification> (follower);
    UserChange::setValue (follower, value, followerGesture != nullptr);
}

void SliderLinker::sliderDragEnded (juce::Slider* s)
{
    if (s == leader)
        followerGesture.reset();
}
} // namespace t618::gui
