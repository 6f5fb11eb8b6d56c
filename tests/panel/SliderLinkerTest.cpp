/*
 * Drives a SliderLinker with hand-made mouse presses and slider changes and checks where the other
 * slider ends up. A press fixes both sliders' values as references; each later change of the
 * leader is measured from them and passed on mirrored, alike or not at all, depending on the keys
 * held. Those keys live in JUCE's global modifier state, so a test that sets them must also clear
 * them.
 */
#include "panel/SliderLinker.h"

#include <gtest/gtest.h>

namespace
{
using t618::gui::SliderLinker;

const juce::ModifierKeys none {}, shift (juce::ModifierKeys::shiftModifier),
    shiftAlt (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier),
    shiftCtrl (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier);

struct LinkFixture : ::testing::Test
{
    LinkFixture()
    {
        // The linker already exists when this body runs, so the values are set without
        // notification. The range has to reach below zero, or the mirrored values would be
        // clamped.
        for (auto* s : { &output, &trim })
        {
            s->setRange (-12.0, 12.0, 0.01);
            s->setValue (0.0, juce::dontSendNotification);
        }
    }
    // The modifier state outlives the fixture; left set, it would leak into the next test.
    ~LinkFixture() override { juce::ModifierKeys::currentModifiers = {}; }

    // Sets the keys both globally and in the event, so the linker sees the same ones at the press
    // and during later value changes.
    void press (juce::Slider& s, juce::ModifierKeys mods)
    {
        juce::ModifierKeys::currentModifiers = mods;
        const auto now = juce::Time::getCurrentTime();
        linker.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, mods, 1.0f, 0.0f,
                                            0.0f, 0.0f, 0.0f, &s, &s, now, {}, now, 1, false));
    }
    // The synchronous notification runs the listeners before setValue returns, so the other slider
    // can be checked on the next line.
    void drag (juce::Slider& s, double value) { s.setValue (value, juce::sendNotificationSync); }

    // Declared before the linker, so the sliders are built before it and destroyed after it.
    juce::Slider output, trim;
    SliderLinker linker { output, trim, true };
};

TEST (LinkModifiers, ShiftAloneOppositeShiftAltSameCtrlNone)
{
    EXPECT_EQ (SliderLinker::linkFor (none), SliderLinker::Link::none);
    EXPECT_EQ (SliderLinker::linkFor (shift), SliderLinker::Link::opposite);
    EXPECT_EQ (SliderLinker::linkFor (shiftAlt), SliderLinker::Link::same);
    EXPECT_EQ (SliderLinker::linkFor (shiftCtrl), SliderLinker::Link::none);
    EXPECT_EQ (SliderLinker::linkFor (juce::ModifierKeys (juce::ModifierKeys::altModifier)), SliderLinker::Link::none);
}

TEST_F (LinkFixture, ShiftDragMovesTheOtherOpposite)
{
    press (output, shift);
    drag (output, 4.0);
    EXPECT_DOUBLE_EQ (trim.getValue(), -4.0);
}

TEST_F (LinkFixture, ShiftAltDragMovesTheOtherTheSameWay)
{
    press (output, shiftAlt);
    drag (output, 4.0);
    EXPECT_DOUBLE_EQ (trim.getValue(), 4.0);
}

TEST_F (LinkFixture, TheSecondSliderLeadsToo)
{
    press (trim, shift);
    drag (trim, -3.0);
    EXPECT_DOUBLE_EQ (output.getValue(), 3.0);
}

TEST (OneWayLink, OnlyTheFirstSliderLeads)
{
    juce::Slider first, second;
    for (auto* s : { &first, &second })
        s->setRange (-12.0, 12.0, 0.01);
    SliderLinker oneWay (first, second, false);
    juce::ModifierKeys::currentModifiers = shift;
    second.setValue (-3.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (first.getValue(), 0.0);
    const auto now = juce::Time::getCurrentTime();
    oneWay.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, shift, 1.0f, 0.0f, 0.0f,
                                        0.0f, 0.0f, &first, &first, now, {}, now, 1, false));
    first.setValue (4.0, juce::sendNotificationSync);
    // The references are 0 and -3, so a move of +4 gives -3 - 4 = -7.
    EXPECT_DOUBLE_EQ (second.getValue(), -7.0);
    juce::ModifierKeys::currentModifiers = {};
}

TEST_F (LinkFixture, PlainOrCtrlDragsMoveNothing)
{
    for (const auto mods : { none, shiftCtrl })
    {
        press (output, mods);
        drag (output, output.getValue() + 2.0);
        EXPECT_DOUBLE_EQ (trim.getValue(), 0.0);
    }
}

TEST_F (LinkFixture, AFollowerHeldAtItsEndFollowsAgainOnTheWayBack)
{
    output.setValue (10.0, juce::dontSendNotification);
    trim.setValue (2.0, juce::dontSendNotification);
    press (output, shift);
    // The move is 10 to -12, so the follower is asked for 2 + 22 = 24 and clamped to 12.
    drag (output, -12.0);
    EXPECT_DOUBLE_EQ (trim.getValue(), 12.0) << "asked for +24, stops at the end";
    // Back at its reference the leader's move is 0, so the follower returns to 2. Counting from
    // the clamped 12 would give -10 instead.
    drag (output, 10.0);
    EXPECT_DOUBLE_EQ (trim.getValue(), 2.0);
}

TEST_F (LinkFixture, ShiftPressedDuringADragLinksFromThatMoment)
{
    press (output, none);
    drag (output, 2.0);
    EXPECT_DOUBLE_EQ (trim.getValue(), 0.0);
    juce::ModifierKeys::currentModifiers = shift;
    drag (output, 3.0); // the change of modifiers captures: references 3 and 0
    EXPECT_DOUBLE_EQ (trim.getValue(), 0.0);
    // Measured from the captured 3, the move is +2, hence 0 - 2 = -2.
    drag (output, 5.0);
    EXPECT_DOUBLE_EQ (trim.getValue(), -2.0);
    juce::ModifierKeys::currentModifiers = none;
    drag (output, 7.0);
    EXPECT_DOUBLE_EQ (trim.getValue(), -2.0) << "releasing Shift stops the link at once";
}
} // namespace
