// Editing on the display: dragging dots inside gestures, axis lock, fine drags,
// multi-selection, the wheel, the band keys, adding bands and the hit test.

#include "DisplayTestSupport.h"

#include "common/TestNames.h"
#include "model/Identifiers.h"

#include <cmath>

using namespace t618;
using t618::gui::IRGraph;
using t618test::DisplayFixture;

namespace
{
const juce::ModifierKeys left = juce::ModifierKeys::leftButtonModifier;
const juce::ModifierKeys shiftLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys ctrlLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

// Gives each test the same four bands at known values, and short helpers that send mouse events
// straight to the graph. Tests that need other values change them afterwards.
struct EditFixture : DisplayFixture
{
    void SetUp() override
    {
        DisplayFixture::SetUp();
        // Bands apart, all on, with some gain, staircases off.
        const float freqs[] { 100.0f, 300.0f, 2000.0f, 8000.0f };
        // The arrays share the band's index: band 2, which many tests drag, sits at 2000 Hz with 4
        // dB, and several expectations below are worked out from these numbers.
        const float gains[] { 2.0f, -3.0f, 4.0f, 1.0f };
        const juce::String freqIds[] { ids::eq1FreqSldr, ids::eq2FreqSldr, ids::eq3FreqSldr, ids::eq4FreqSldr };
        const juce::String gainIds[] { ids::eq1GainSldr, ids::eq2GainSldr, ids::eq3GainSldr, ids::eq4GainSldr };
        const juce::String onIds[] { ids::eq1ActBtn, ids::eq2ActBtn, ids::eq3ActBtn, ids::eq4ActBtn };
        const juce::String stepIds[] { ids::lbStpBtn, ids::lmbStpBtn, ids::mhbStpBtn, ids::hbStpBtn };
        for (int b = 0; b < 4; ++b)
        {
            t618test::setPlain (*source, freqIds[b], freqs[b]);
            t618test::setPlain (*source, gainIds[b], gains[b]);
            t618test::setPlain (*source, onIds[b], 1.0f);
            t618test::setPlain (*source, stepIds[b], 0.0f);
        }
        // The values were set behind the graph's back, so the curve is brought up to date before a
        // test asks where a dot is.
        graph->refreshCurve();
    }

    /** A click on a dot: the keys then act on its band. */
    void click (int band, juce::ModifierKeys mods = left)
    {
        // Press and release both land on the dot with no drag between them, so a click selects or
        // focuses a band without changing its values.
        graph->mouseDown (at (dotPos (band), mods));
        graph->mouseUp (at (dotPos (band), mods));
    }

    void wheel (juce::Point<float> p, float deltaY, juce::ModifierKeys mods = {})
    {
        // The braces zero the other wheel fields, so only the vertical delta and the modifiers
        // distinguish one call from another.
        juce::MouseWheelDetails w {};
        w.deltaY = deltaY;
        graph->mouseWheelMove (at (p, mods), w);
    }

    float plain (const juce::String& id) { return t618test::plainValue (*source, id); }
};

// Two drag events belong to one gesture: each of the two parameters may begin and end only once
// between press and release.
TEST_F (EditFixture, DraggingADotMovesExactlyItsParametersInOneGesturePair)
{
    t618test::GestureCounter counter (source->holder);
    const auto start = dotPos (2);
    graph->mouseDown (at (start));
    graph->mouseDrag (at (start + juce::Point<float> (40.0f, -30.0f)));
    graph->mouseDrag (at (start + juce::Point<float> (90.0f, -60.0f)));
    graph->mouseUp (at (start + juce::Point<float> (90.0f, -60.0f)));

    EXPECT_EQ (counter.beginsOf (ids::eq3FreqSldr), 1);
    EXPECT_EQ (counter.endsOf (ids::eq3FreqSldr), 1);
    EXPECT_EQ (counter.beginsOf (ids::eq3GainSldr), 1);
    EXPECT_EQ (counter.endsOf (ids::eq3GainSldr), 1);
    EXPECT_EQ (counter.totalBegins, 2);
    EXPECT_EQ (counter.totalEnds, 2);
    // Frequency and gain are the only parameters that changed, so the drag touches nothing else of
    // this band or of another.
    EXPECT_EQ (counter.changed.size(), 2u);

    // The drag is measured from the press, not from the previous event: the result belongs to the
    // second offset (90, -60) alone, not to the sum of both.
    EXPECT_NEAR (plain (ids::eq3FreqSldr), graph->getAxes().xToFrequency (start.x + 90.0f), 1.0f);
    EXPECT_NEAR (plain (ids::eq3GainSldr), graph->getAxes().yToGain (start.y - 60.0f), 0.01f);
    EXPECT_EQ (graph->getEdits().getGestures().getOpenCount(), 0);
    EXPECT_EQ (graph->getPointer().getDragBand(), -1);
}

// The gestures open on the press rather than on the first motion, so even a click without a change
// has to close both of them.
TEST_F (EditFixture, APressWithoutMotionStillOpensAndEndsItsGestures)
{
    t618test::GestureCounter counter (source->holder);
    click (1);
    EXPECT_EQ (counter.totalBegins, 2);
    EXPECT_EQ (counter.totalEnds, 2);
    EXPECT_TRUE (counter.changed.empty());
}

// The first motion, (2, 1), is too short to choose an axis. The second, (50, 10), is mostly
// horizontal and locks that axis. The third, (60, 80), is mostly vertical but comes too late to
// change the lock, so the gain stays.
TEST_F (EditFixture, CtrlLocksTheDominantAxisOnceTheMotionPassesThreeUnits)
{
    const auto start = dotPos (2);
    const float gain = plain (ids::eq3GainSldr);
    graph->mouseDown (at (start, ctrlLeft));
    graph->mouseDrag (at (start + juce::Point<float> (2.0f, 1.0f), ctrlLeft));
    EXPECT_EQ (graph->getPointer().getLockedAxis(), gui::PlotPointer::noAxis);
    graph->mouseDrag (at (start + juce::Point<float> (50.0f, 10.0f), ctrlLeft));
    EXPECT_EQ (graph->getPointer().getLockedAxis(), gui::PlotPointer::horizontalAxis);
    graph->mouseDrag (at (start + juce::Point<float> (60.0f, 80.0f), ctrlLeft));
    // The release is back at the start, yet the frequency checked below is that of the last drag:
    // letting go does not move the band.
    graph->mouseUp (at (start, ctrlLeft));
    EXPECT_NEAR (plain (ids::eq3GainSldr), gain, 1.0e-4f);
    EXPECT_NEAR (plain (ids::eq3FreqSldr), graph->getAxes().xToFrequency (start.x + 60.0f), 1.0f);
}

// Pressing Shift takes the current place as the new anchor. Without that, the 40 pixels already
// travelled would be scaled down too and the dot would jump back.
TEST_F (EditFixture, ShiftMidDragReanchorsAndMovesAtAQuarterOfTheSpeed)
{
    const auto start = dotPos (2);
    graph->mouseDown (at (start));
    graph->mouseDrag (at (start + juce::Point<float> (40.0f, 0.0f)));
    const float before = plain (ids::eq3FreqSldr);
    const auto pressed = start + juce::Point<float> (40.0f, 0.0f);
    graph->mouseDrag (at (pressed, shiftLeft));
    EXPECT_NEAR (plain (ids::eq3FreqSldr), before, 0.5f); // no jump
    // A quarter of these 80 pixels is 20, which is the distance added to the earlier frequency's
    // position in the check below.
    graph->mouseDrag (at (pressed + juce::Point<float> (80.0f, 0.0f), shiftLeft));
    graph->mouseUp (at (pressed, shiftLeft));
    EXPECT_NEAR (plain (ids::eq3FreqSldr),
                 graph->getAxes().xToFrequency (graph->getAxes().frequencyToX (before) + 20.0f), 1.0f);
}

// Frequencies keep their ratios and gains their differences: dragging band 2 from 2000 to 4000 Hz
// doubles the others, 100 to 200 Hz and 300 to 600 Hz, and each gain gets the same number of
// decibels added.
TEST_F (EditFixture, SelectedBandsMoveTogetherKeepingRatiosAndGainDifferences)
{
    click (0, shiftLeft);
    click (1, shiftLeft);
    click (2, shiftLeft);
    EXPECT_TRUE (graph->getPointer().isSelected (0) && graph->getPointer().isSelected (1)
                 && graph->getPointer().isSelected (2));
    EXPECT_FALSE (graph->getCard().getBubble().isVisible()
                  && graph->getCard().getBand() == 0); // Shift-clicks leave the card

    // The width of one octave in pixels, taken from the axes so that the test holds for whatever
    // size the plot has.
    const float octave = graph->getAxes().frequencyToX (4000.0f) - graph->getAxes().frequencyToX (2000.0f);
    const auto start = dotPos (2);
    // This press has no Shift, but it is on a dot that is already selected, so the selection is
    // kept and moves as a group.
    graph->mouseDown (at (start));
    graph->mouseDrag (at (start + juce::Point<float> (octave, -20.0f)));
    graph->mouseUp (at (start + juce::Point<float> (octave, -20.0f)));

    // The decibels that 20 pixels stand for depend on the plot's scale, so the change is read from
    // the dragged band, which started at 4 dB.
    const float delta = plain (ids::eq3GainSldr) - 4.0f;
    EXPECT_NEAR (plain (ids::eq3FreqSldr), 4000.0f, 2.0f);
    EXPECT_NEAR (plain (ids::eq1FreqSldr), 200.0f, 0.5f);
    EXPECT_NEAR (plain (ids::eq2FreqSldr), 600.0f, 1.0f);
    EXPECT_NEAR (plain (ids::eq1GainSldr), 2.0f + delta, 0.01f);
    EXPECT_NEAR (plain (ids::eq2GainSldr), -3.0f + delta, 0.01f);
    EXPECT_NEAR (plain (ids::eq4FreqSldr), 8000.0f, 0.01f); // not selected
    EXPECT_TRUE (graph->getPointer().isSelected (0));       // the selection stays

    // A plain click on an unselected dot clears the selection.
    click (3);
    EXPECT_FALSE (graph->getPointer().hasSelection());
}

// The filter is dragged along with band 0. However far left the drag goes, it stops at step 1;
// step 0, which turns it off, is left to the wheel.
TEST_F (EditFixture, ASelectedFilterMovesByWholeStepsAndNeverToItsOffStep)
{
    set (ids::hpActvBtn, 1.0f);
    set (ids::hpfSldr, 2.0f); // 32 Hz
    click (band::highPass, shiftLeft);
    click (0, shiftLeft);
    const auto start = dotPos (0);
    graph->mouseDown (at (start));
    graph->mouseDrag (at (start + juce::Point<float> (-400.0f, 0.0f)));
    graph->mouseUp (at (start));
    EXPECT_EQ (plain (ids::hpfSldr), 1.0f);
}

// The deltas are sent one after the other, and steps is the total they must add up to, in steps of
// 0.1 dB.
struct WheelCase
{
    std::vector<float> deltas;
    int steps;
};

inline void PrintTo (const WheelCase& c, std::ostream* os)
{
    *os << "wheel";
    for (const float d : c.deltas)
        *os << " " << d;
}

// The fixture already is a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class WheelSteps : public EditFixture, public ::testing::WithParamInterface<WheelCase>
{
};

// The dot's position is asked again before each wheel event, because a step in gain moves the dot
// away from where it was.
TEST_P (WheelSteps, SmallDeltasAddUpAndLargeOnesRound)
{
    const float before = plain (ids::eq1GainSldr);
    for (float d : GetParam().deltas)
        wheel (dotPos (0), d);
    EXPECT_NEAR (plain (ids::eq1GainSldr), before + 0.1f * (float) GetParam().steps, 0.011f);
}

// Two deltas of 0.01 make a step together, while a single 0.02 is treated as a large one and
// rounds to none. A delta of -0.1 gives two steps down, 2.0 to 1.8 dB, and 0.5 gives no more than
// the three steps of 0.14.
INSTANTIATE_TEST_SUITE_P (Table, WheelSteps,
                          ::testing::Values (WheelCase { { 0.01f, 0.01f }, 1 }, WheelCase { { 0.02f }, 0 },
                                             WheelCase { { 0.03f }, 1 }, WheelCase { { 0.1f }, 2 },
                                             WheelCase { { 0.14f }, 3 }, WheelCase { { -0.1f }, -2 },
                                             WheelCase { { 0.01f }, 0 }, WheelCase { { 0.5f }, 3 }),
                          t618test::PrintedName());

// A small delta is held back until more arrives. A large one discards what was held, so old
// leftovers cannot add to a later small turn.
TEST_F (EditFixture, TheRemainderIsClearedByALargeDelta)
{
    wheel (dotPos (0), 0.015f);
    EXPECT_FLOAT_EQ (graph->getPointer().getWheelRemainder(), 0.015f);
    wheel (dotPos (0), 0.02f);
    EXPECT_FLOAT_EQ (graph->getPointer().getWheelRemainder(), 0.0f);
}

struct RangeWheelCase
{
    float range;
    float delta;
    float expected;
};

inline void PrintTo (const RangeWheelCase& c, std::ostream* os)
{
    *os << c.range << " dB wheel " << c.delta;
}

class RangeStrip : public EditFixture, public ::testing::WithParamInterface<RangeWheelCase>
{
};

// The wheel acts on the range here because the pointer is over the strip, not over a dot.
TEST_P (RangeStrip, TheWheelStepsThroughTheFourRanges)
{
    graph->applyRange (GetParam().range);
    const auto strip = graph->getAxes().getRangeWheelArea();
    wheel (strip.getCentre().toFloat(), GetParam().delta);
    EXPECT_EQ (graph->getAxes().getRange(), GetParam().expected);
}

// The ranges are 3, 6, 12 and 26 dB; turning up goes to the smaller one, and both ends hold. 10 dB
// is none of the four and steps as 12 does: up to 6, down to 26.
INSTANTIATE_TEST_SUITE_P (
    Table, RangeStrip,
    ::testing::Values (RangeWheelCase { 12.0f, 0.1f, 6.0f }, RangeWheelCase { 12.0f, -0.1f, 26.0f },
                       RangeWheelCase { 3.0f, 0.1f, 3.0f }, RangeWheelCase { 26.0f, -0.1f, 26.0f },
                       RangeWheelCase { 10.0f, 0.1f, 6.0f }, RangeWheelCase { 10.0f, -0.1f, 26.0f },
                       RangeWheelCase { 6.0f, 0.14f, 3.0f }),
    t618test::PrintedName());

// The off steps lie at opposite ends: the high-pass goes down from 1 to 0, the low-pass up from 7
// to 8. Unlike a group drag, the wheel may enter them.
TEST_F (EditFixture, TheWheelStepsTheFiltersIntoTheirOffSteps)
{
    build (96000.0); // the low-pass dot away from the range strip at the right edge
    set (ids::hpActvBtn, 1.0f);
    set (ids::lpActvBtn, 1.0f);
    set (ids::hpfSldr, 1.0f);
    set (ids::lpfSldr, 7.0f);
    wheel (dotPos (band::highPass), -0.04f);
    EXPECT_EQ (plain (ids::hpfSldr), 0.0f);
    graph->refreshCurve();
    wheel (dotPos (band::lowPass), 0.04f);
    EXPECT_EQ (plain (ids::lpfSldr), 8.0f);
}

// With the staircase on, a notch up from 1.2 dB lands on 1.5 instead of 1.3. With Shift the notch
// is a whole decibel, 1.5 to 2.5.
TEST_F (EditFixture, WithTheStaircaseOnGainsRoundToHalfDecibelsAndFrequenciesStep)
{
    set (ids::lbStpBtn, 1.0f);
    set (ids::eq1GainSldr, 1.2f);
    set (ids::eq1FreqSldr, 100.0f);
    wheel (dotPos (0), 0.04f);
    EXPECT_FLOAT_EQ (plain (ids::eq1GainSldr), 1.5f);
    graph->refreshCurve();
    wheel (dotPos (0), 0.04f, juce::ModifierKeys::shiftModifier);
    EXPECT_FLOAT_EQ (plain (ids::eq1GainSldr), 2.5f);

    // The arrow keys need a clicked band. From 100 Hz the right key then goes to the next
    // frequency of the staircase, 120 Hz, and not by a small ratio.
    click (0);
    graph->refreshCurve();
    EXPECT_TRUE (graph->keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_FLOAT_EQ (plain (ids::eq1FreqSldr), 120.0f);
}

// used is what keyPressed has to return: true when the graph takes the key, false when the key is
// passed on.
struct KeyCase
{
    const char* name;
    int key;
    juce::ModifierKeys mods;
    bool used;
};

class BandKeys : public EditFixture, public ::testing::WithParamInterface<KeyCase>
{
};

// Each key is tried twice, before and after a click, so even the keys that act must first be
// refused while no band has the keyboard.
TEST_P (BandKeys, KeysActOnlyAfterADotWasClicked)
{
    const juce::KeyPress key (GetParam().key, GetParam().mods, 0);
    EXPECT_FALSE (graph->keyPressed (key)); // nothing clicked yet: passed on
    click (1);
    EXPECT_EQ (graph->keyPressed (key), GetParam().used);
}

// S works plain or with Alt alone; Ctrl or Shift, and Alt together with Ctrl, leave the key to
// others.
INSTANTIATE_TEST_SUITE_P (
    Table, BandKeys,
    ::testing::Values (
        KeyCase { "s", 'S', {}, true }, KeyCase { "altS", 'S', juce::ModifierKeys::altModifier, true },
        KeyCase { "ctrlS", 'S', juce::ModifierKeys::ctrlModifier, false },
        KeyCase { "shiftS", 'S', juce::ModifierKeys::shiftModifier, false },
        KeyCase { "altCtrlS", 'S',
                  juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::ctrlModifier), false },
        KeyCase { "e", 'E', {}, true }, KeyCase { "x", 'X', {}, false },
        KeyCase { "left", juce::KeyPress::leftKey, {}, true },
        KeyCase { "up", juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, true },
        KeyCase { "delete", juce::KeyPress::deleteKey, {}, true },
        KeyCase { "backspace", juce::KeyPress::backspaceKey, {}, true },
        KeyCase { "escape", juce::KeyPress::escapeKey, {}, true }),
    [] (const auto& param) { return std::string (param.param.name); });

// Each step continues from the value the one before it left: -3 dB goes up 0.1 to -2.9, then down
// a whole decibel with Shift to -3.9.
TEST_F (EditFixture, TheKeysDoWhatTheySay)
{
    click (1);
    graph->keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_NEAR (plain (ids::eq2GainSldr), -2.9f, 0.01f);
    graph->refreshCurve();
    graph->keyPressed (juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_NEAR (plain (ids::eq2GainSldr), -3.9f, 0.01f);
    graph->refreshCurve();
    graph->keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    // A plain arrow moves by 0.0144 octave, 300 to about 303 Hz. With Shift it moves by a twelfth
    // of an octave, one semitone, which from there gives about 286 Hz.
    EXPECT_NEAR (plain (ids::eq2FreqSldr), 300.0f * std::pow (2.0f, 0.0144f), 0.05f);
    graph->refreshCurve();
    graph->keyPressed (juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_NEAR (plain (ids::eq2FreqSldr), 300.0f * std::pow (2.0f, 0.0144f - 1.0f / 12.0f), 0.05f);

    // E switches the band off, and Delete still reaches it afterwards: a band that is off keeps
    // the keyboard.
    graph->keyPressed (juce::KeyPress ('E'));
    EXPECT_EQ (plain (ids::eq2ActBtn), 0.0f);
    graph->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));
    EXPECT_EQ (plain (ids::eq2GainSldr), 0.0f);
}

// A dot outside the display range is drawn at the plot's edge; an edit still starts
// from the band's own value, not from where the dot is drawn.
struct OutsideCase
{
    const char* name;
    int band;
    float range;  // the display range, dB
    float gainDb; // the band's gain
    int edit;     // 0 wheel notch down, 1 the up key, 2 a one-pixel drag down
    float expectedDb;
};

class OutsideTheRange : public EditFixture, public ::testing::WithParamInterface<OutsideCase>
{
protected:
    // The shelf's parameter does not hold decibels and is converted first. Any other band is read
    // as band 0, the only peaking band in the table.
    float gainDb (int band)
    {
        if (band == band::highShelf)
            return gui::shelfGainToDb (plain (ids::hsGainSldr));
        return plain (ids::eq1GainSldr);
    }
};

TEST_P (OutsideTheRange, AnEditStartsFromTheBandsValue)
{
    const auto& c = GetParam();
    set (ids::hsActvBtn, 1.0f);
    set (ids::hsFreqSldr, 4000.0f);
    if (c.band == band::highShelf)
        set (ids::hsGainSldr, gui::shelfDbToGain (c.gainDb));
    else
        set (ids::eq1GainSldr, c.gainDb);
    graph->applyRange (c.range);
    graph->refreshCurve();
    const auto dot = dotPos (c.band);
    // The case means something only if the dot really is held at an edge, so this is checked
    // before the edit.
    ASSERT_TRUE (dot.y <= (float) graph->getAxes().getPlotArea().getY()
                 || dot.y >= (float) graph->getAxes().getPlotArea().getBottom())
        << "the dot is drawn at the plot's edge";

    if (c.edit == 0)
    {
        wheel (dot, -0.04f);
    }
    else if (c.edit == 1)
    {
        // The click gives the band the keyboard and must itself leave the gain alone, or the key
        // would start from the edge's value.
        click (c.band);
        graph->keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    }
    else
    {
        graph->mouseDown (at (dot));
        graph->mouseDrag (at (dot + juce::Point<float> (0.0f, 1.0f)));
        graph->mouseUp (at (dot + juce::Point<float> (0.0f, 1.0f)));
    }
    // The tolerance is small against the gap between the band's value and the edge, which is 7 dB
    // for 10 dB in a range of 3.
    EXPECT_NEAR (gainDb (c.band), c.expectedDb, 0.2f);
}

INSTANTIATE_TEST_SUITE_P (
    Table, OutsideTheRange,
    ::testing::Values (OutsideCase { "LowBandAboveWheel", 0, 3.0f, 10.0f, 0, 9.9f },
                       OutsideCase { "LowBandAboveUpKey", 0, 3.0f, 10.0f, 1, 10.1f },
                       OutsideCase { "LowBandAboveDrag", 0, 3.0f, 10.0f, 2, 10.0f },
                       OutsideCase { "LowBandBelowWheel", 0, 6.0f, -11.0f, 0, -11.1f },
                       OutsideCase { "HighShelfBelowWheel", band::highShelf, 26.0f, -40.0f, 0, -40.1f },
                       OutsideCase { "HighShelfBelowUpKey", band::highShelf, 26.0f, -40.0f, 1, -39.9f },
                       OutsideCase { "HighShelfBelowDrag", band::highShelf, 26.0f, -40.0f, 2, -40.0f }),
    [] (const auto& param) { return std::string (param.param.name); });

// Beyond the axis' right end (at 32 kHz it ends at 16 kHz) a vertical drag keeps the
// band's frequency instead of pulling it to the end of the axis.
TEST_F (EditFixture, AVerticalDragKeepsAFrequencyBeyondTheAxis)
{
    // The band's switches and frequency are set after the build, so they apply to the graph at the
    // new rate.
    build (32000.0);
    set (ids::eq4ActBtn, 1.0f);
    set (ids::hbStpBtn, 0.0f);
    set (ids::eq4FreqSldr, 18000.0f);
    const auto dot = dotPos (3);
    graph->mouseDown (at (dot));
    graph->mouseDrag (at (dot + juce::Point<float> (0.0f, 20.0f)));
    graph->mouseUp (at (dot + juce::Point<float> (0.0f, 20.0f)));
    EXPECT_NEAR (plain (ids::eq4FreqSldr), 18000.0f, 1.0f);
    // The gain below zero shows that the drag did act, and that only the frequency was held.
    EXPECT_LT (plain (ids::eq4GainSldr), 0.0f);
}

// S and Alt+S each turn off their own kind of solo and switch over from the other kind on the same
// band, so it takes the same key twice in a row to end a solo.
TEST_F (EditFixture, TheSoloKeysCycleBetweenPlainAloneAndOff)
{
    click (2);
    const juce::KeyPress s ('S'), altS ('S', juce::ModifierKeys::altModifier, 0);
    graph->keyPressed (s);
    EXPECT_EQ (graph->getEdits().getSoloBand(), 2);
    EXPECT_FALSE (graph->getEdits().isSoloAlone());
    graph->keyPressed (altS);
    EXPECT_TRUE (graph->getEdits().isSoloAlone());
    graph->keyPressed (s);
    EXPECT_EQ (graph->getEdits().getSoloBand(), 2);
    EXPECT_FALSE (graph->getEdits().isSoloAlone());
    graph->keyPressed (s);
    EXPECT_EQ (graph->getEdits().getSoloBand(), -1);
    graph->keyPressed (altS);
    graph->keyPressed (altS);
    EXPECT_EQ (graph->getEdits().getSoloBand(), -1);
}

// Clicking another dot carries a running solo over to it and keeps its alone state; the chains
// have to be told as well, not only the edits.
TEST_F (EditFixture, ASoloFollowsTheBandBeingEdited)
{
    graph->getEdits().setSolo (0, true);
    click (2);
    EXPECT_EQ (graph->getEdits().getSoloBand(), 2);
    EXPECT_TRUE (graph->getEdits().isSoloAlone());
    EXPECT_EQ (source->chains.soloBand, 2);
}

TEST_F (EditFixture, DoubleClickAddsTheFirstFreeBandThatCanHoldTheFrequency)
{
    // A band that is off with a gain this close to zero may be taken for a new one, although its
    // gain is not exactly 0.
    set (ids::eq4GainSldr, 0.04f); // HB counts as free
    set (ids::eq4ActBtn, 0.0f);
    const float y = graph->getAxes().gainToY (5.0f);
    // Band 3 is the only free one and cannot go as low as 1000 Hz, so nothing is added and the
    // hint appears with its timer. At 5000 Hz the same band is taken.
    graph->mouseDoubleClick (at ({ graph->getAxes().frequencyToX (1000.0f), y }));
    EXPECT_EQ (graph->getFrame().getOverlay().getHint(), gui::PlotPointer::allBandsInUseHint);
    EXPECT_TRUE (graph->isTimerRunning (IRGraph::hintTimer));

    graph->mouseDoubleClick (at ({ graph->getAxes().frequencyToX (5000.0f), y }));
    EXPECT_NEAR (plain (ids::eq4FreqSldr), 5000.0f, 5.0f);
    EXPECT_NEAR (plain (ids::eq4GainSldr), 5.0f, 0.01f);
    EXPECT_EQ (plain (ids::eq4ActBtn), 1.0f);
    // The new band gets the keyboard and the card without a separate click, so it can be adjusted
    // at once.
    EXPECT_TRUE (graph->getPointer().isKeyboardActive());
    EXPECT_EQ (graph->getPointer().getKeyBand(), 3);
    EXPECT_EQ (graph->getCard().getBand(), 3);
}

// Bands 1 and 2 share 900 Hz and 4 dB, and the earlier one wins because it was clicked last. Band
// 3 and the high shelf share 8000 Hz and 1 dB with neither clicked, so the later one wins.
TEST_F (EditFixture, NearTiesGoToTheLastClickedBandElseTheLaterBand)
{
    click (1);
    // LMB (the band last clicked) and HMB on one spot, HB and the high shelf on another.
    set (ids::eq2FreqSldr, 900.0f);
    set (ids::eq3FreqSldr, 900.0f);
    set (ids::eq2GainSldr, 4.0f);
    set (ids::hsFreqSldr, 8000.0f);
    set (ids::hsGainSldr, gui::shelfDbToGain (1.0f));
    EXPECT_EQ (graph->getPointer().hitTestDot (dotPos (1)), 1);
    EXPECT_EQ (graph->getPointer().hitTestDot (dotPos (3)), band::highShelf);

    // The reach of a dot grows with the plot's scale: 12 units away still hits, half a pixel short
    // of 13 units misses.
    const float s = graph->getAxes().getScale();
    EXPECT_EQ (graph->getPointer().hitTestDot (dotPos (0) + juce::Point<float> (13.0f * s - 0.5f, 0.0f)), -1);
    EXPECT_EQ (graph->getPointer().hitTestDot (dotPos (0) + juce::Point<float> (12.0f * s, 0.0f)), 0);
}

// Shift is how a selection is extended, so a Shift press that misses a dot must not throw the
// selection away; a plain press on the same spot does.
TEST_F (EditFixture, ClickingEmptyPlotClearsTheSelectionButShiftKeepsIt)
{
    click (0, shiftLeft);
    const juce::Point<float> empty (graph->getAxes().frequencyToX (20000.0f) - 60.0f,
                                    graph->getAxes().gainToY (-20.0f));
    graph->mouseDown (at (empty, shiftLeft));
    EXPECT_TRUE (graph->getPointer().hasSelection());
    graph->mouseDown (at (empty));
    EXPECT_FALSE (graph->getPointer().hasSelection());
}

// Leaving the dot ends the hover at once, while the card gets a hold timer.
TEST_F (EditFixture, HoveringADotOpensTheCardAndMovingOffStartsItsHold)
{
    graph->mouseMove (at (dotPos (3)));
    EXPECT_EQ (graph->getPointer().getHoveredBand(), 3);
    EXPECT_TRUE (graph->getCard().getBubble().isVisible());
    EXPECT_EQ (graph->getCard().getBand(), 3);
    graph->mouseMove (at ({ 30.0f, 600.0f }));
    EXPECT_EQ (graph->getPointer().getHoveredBand(), -1);
    EXPECT_TRUE (graph->isTimerRunning (IRGraph::cardHoldTimer));
}

TEST_F (EditFixture, TheReadoutAreaCoversTheCrosshairAndTheBoxInsideThePlot)
{
    // The horizontal line spans the plot, the vertical one its height: together the plot.
    EXPECT_EQ (graph->getOverlay().getArea ({ 500.0f, 300.0f }), graph->getAxes().getPlotArea());
    // A pointer far outside the plot has no readout, so its area is empty and not merely cut to
    // the plot.
    EXPECT_TRUE (graph->getOverlay().getArea ({ -2000.0f, -2000.0f }).isEmpty());
}

// An hz of 0 means that the text cannot be read as a frequency.
struct ParseCase
{
    const char* text;
    float hz;
};

inline void PrintTo (const ParseCase& c, std::ostream* os)
{
    *os << "text \"" << c.text << "\"";
}

class FrequencyParser : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P (FrequencyParser, ReadsNumbersKilohertzAndNoteNames)
{
    EXPECT_NEAR (gui::parseFrequency (juce::String::fromUTF8 (GetParam().text)), GetParam().hz, 0.01f);
}

// In "2k5" the k stands in for the decimal point, giving 2500. A note needs its octave, so "a"
// alone gives 0, and "a-1" is five octaves below 440 Hz, 13.75. Grouping commas and exponents are
// refused rather than read in part.
INSTANTIATE_TEST_SUITE_P (Table, FrequencyParser,
                          ::testing::Values (ParseCase { "  2.5 kHz  ", 2500.0f }, ParseCase { "2k5", 2500.0f },
                                             ParseCase { "1.2k", 1200.0f }, ParseCase { "440hz", 440.0f },
                                             ParseCase { "a4", 440.0f }, ParseCase { "C4", 261.63f },
                                             ParseCase { "d#4", 311.13f }, ParseCase { "bb3", 233.08f },
                                             ParseCase { "1,000", 0.0f }, ParseCase { "e", 0.0f },
                                             ParseCase { "", 0.0f }, ParseCase { "a", 0.0f }, ParseCase { "g#x", 0.0f },
                                             ParseCase { "12k", 12000.0f }, ParseCase { "1e3", 0.0f },
                                             ParseCase { "100", 100.0f }, ParseCase { "a-1", 13.75f }),
                          t618test::PrintedName());

TEST (ValueTexts, FrequencyAndGainTexts)
{
    // The unit is chosen before rounding: 999.6 is below 1000 and stays in Hz though it prints as
    // 1000, while 1000.0 itself is shown in kHz.
    EXPECT_EQ (gui::formatFrequency (999.6f), "1000 Hz");
    EXPECT_EQ (gui::formatFrequency (250.0f), "250 Hz");
    EXPECT_EQ (gui::formatFrequency (1000.0f), "1.00 kHz");
    EXPECT_EQ (gui::formatFrequency (2500.0f), "2.50 kHz");
    // Gains that round to zero lose their sign, so neither "+0.0" nor "-0.0" appears.
    EXPECT_EQ (gui::formatGain (0.04f), "0.0 dB");
    EXPECT_EQ (gui::formatGain (-0.04f), "0.0 dB");
    EXPECT_EQ (gui::formatGain (3.46f), "+3.5 dB");
    EXPECT_EQ (gui::formatGain (-2.0f), "-2.0 dB");
    EXPECT_EQ (gui::noteName (69), "A4");
    EXPECT_EQ (gui::noteName (60), "C4");
    // Note 0 is C-1, so the note below it belongs to octave -2. The octave has to round down;
    // plain integer division of -1 by 12 would give 0.
    EXPECT_EQ (gui::noteName (-1), "B-2");
}

TEST (StepTables, NearestStepIndexTakesTheFirstMinimumAndNeverLeavesTheRange)
{
    const juce::Array<float> table { 0.0f, 20.0f, 32.0f, 41.0f };
    int index = -1;
    // 0 is nearer to 5 than 20 is, but index 0 lies outside the allowed range 1 to 3.
    EXPECT_EQ (gui::BandEdits::nearestStepIndex (table, 1, 3, &index, 5.0f), 20.0f);
    EXPECT_EQ (index, 1);
    // After rounding, 37 is 5 away from 32 and 4 from 41. Unrounded, 36.5 would be a tie and the
    // first, 32, would win.
    EXPECT_EQ (gui::BandEdits::nearestStepIndex (table, 1, 3, &index, 36.5f), 41.0f); // 36.5 rounds to 37
    EXPECT_EQ (gui::BandEdits::nearestStepIndex (table, 1, 3, &index, 26.0f), 20.0f); // a tie: the first wins
    EXPECT_EQ (gui::BandEdits::nearestStepIndex (table, 2, 3, &index, 0.0f), 32.0f);
    EXPECT_EQ (index, 2);
    // With an empty table there is no step to choose, and the value comes back unchanged.
    EXPECT_EQ (gui::BandEdits::nearestStepIndex ({}, 0, 3, &index, 7.0f), 7.0f);
}
} // namespace
