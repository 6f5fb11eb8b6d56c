// The band card: its layout, its buttons and typed values as the display binds
// them, and when it opens, holds, fades and where it sits.

#include "DisplayTestSupport.h"

#include "common/TestNames.h"
#include "display/BandBubble.h"
#include "model/Identifiers.h"

using namespace t618;
using t618::gui::BandBubble;
using t618::gui::IRGraph;
using t618test::DisplayFixture;

namespace
{
// Starting state shared by the card tests: band 2, the number the callbacks report back. Fields
// not set here keep the defaults of State, and the tests lean on that: the shelf test gets a gain
// row without setting hasGain.
BandBubble::State peakingState()
{
    BandBubble::State s;
    s.band = 2;
    s.name = "HI-MID";
    s.colour = 0xff6fd5a0;
    s.isBand = true;
    s.frequencyText = "2.00 kHz";
    s.gainText = "+3.0 dB";
    return s;
}

// Pins the pixel layout at scale one. In the middle row the staircase ends at 43, the gain runs
// from 51 to 115 and the solo starts at 123, so the gaps are 8 wide. The shapes are 48 wide with
// gaps of 4 (8, 60, 112) and leave 8 free at each side of the 168.
TEST (BandBubble, LaysOutAPeakingBandAtScaleOne)
{
    BandBubble card;
    card.setState (peakingState());
    // Ask for the size after setState: it depends on the kind of band, 106 high for a peaking band
    // and 74 for a shelf.
    const auto size = card.getPreferredSize();
    EXPECT_EQ (size, juce::Point<int> (168, 106));
    card.setSize (size.x, size.y);
    EXPECT_EQ (card.getArea (BandBubble::powerArea), juce::Rectangle<int> (6, 6, 16, 16));
    EXPECT_EQ (card.getFrequencyLabel().getBounds(), juce::Rectangle<int> (10, 22, 148, 23));
    EXPECT_EQ (card.getArea (BandBubble::staircaseArea), juce::Rectangle<int> (21, 45, 22, 22));
    EXPECT_EQ (card.getGainLabel().getBounds(), juce::Rectangle<int> (51, 45, 64, 23));
    EXPECT_EQ (card.getArea (BandBubble::soloArea), juce::Rectangle<int> (123, 43, 26, 26));
    EXPECT_EQ (card.getArea (BandBubble::shape0Area), juce::Rectangle<int> (8, 70, 48, 26));
    EXPECT_EQ (card.getArea (BandBubble::shape1Area), juce::Rectangle<int> (60, 70, 48, 26));
    EXPECT_EQ (card.getArea (BandBubble::shape2Area), juce::Rectangle<int> (112, 70, 48, 26));
    EXPECT_EQ (card.getName(), "kPlotBubble");
    EXPECT_EQ (card.getGainLabel().getName(), "kPlotBubble");
}

// Without isBand the card loses the staircase and the shape row and is 32 lower. The gain label
// then starts at the left margin and ends at 128, 8 before the solo button.
TEST (BandBubble, LaysOutAShelfAndAFilter)
{
    BandBubble card;
    auto s = peakingState();
    s.isBand = false;
    card.setState (s);
    card.setSize (168, 74);
    EXPECT_EQ (card.getPreferredSize(), juce::Point<int> (168, 74));
    EXPECT_EQ (card.getArea (BandBubble::soloArea), juce::Rectangle<int> (136, 43, 26, 26));
    EXPECT_EQ (card.getGainLabel().getBounds(), juce::Rectangle<int> (10, 45, 118, 23));
    // A button that the band doesn't have is reported as an empty rectangle.
    EXPECT_TRUE (card.getArea (BandBubble::staircaseArea).isEmpty());

    s.hasGain = false; // a filter: the solo moves up beside the frequency
    // The size stays the same here, so setState itself has to lay the card out again. The
    // frequency label is 118 wide instead of the peaking card's 148, which makes room for the solo
    // at 136.
    card.setState (s);
    EXPECT_EQ (card.getArea (BandBubble::soloArea), juce::Rectangle<int> (136, 20, 26, 26));
    EXPECT_EQ (card.getFrequencyLabel().getBounds(), juce::Rectangle<int> (10, 22, 118, 23));
    EXPECT_FALSE (card.getGainLabel().isVisible());
}

// A requested 0.3 is held at 0.4. The preferred size follows the held scale: 168 x 0.4 = 67.2 and
// 106 x 0.4 = 42.4, giving 67 by 42.
TEST (BandBubble, NeverShrinksBelowFourTenths)
{
    BandBubble card;
    card.setState (peakingState());
    card.setScale (0.3f);
    EXPECT_EQ (card.getScale(), 0.4f);
    EXPECT_EQ (card.getPreferredSize(), juce::Point<int> (67, 42));
}

// Each callback appends a line to one list, so a single comparison at the end checks the band, the
// arguments, the order and that no extra call was made.
TEST (BandBubble, ButtonsReportTheirBandThroughTheCallbacks)
{
    BandBubble card;
    card.setState (peakingState());
    card.setSize (168, 106);
    std::vector<juce::String> calls;
    card.onPower = [&] (int b) { calls.push_back ("power " + juce::String (b)); };
    card.onSolo = [&] (int b, bool alone) { calls.push_back ("solo " + juce::String (b) + (alone ? " alone" : "")); };
    card.onStaircase = [&] (int b) { calls.push_back ("stairs " + juce::String (b)); };
    card.onShape = [&] (int b, int shape)
    { calls.push_back ("shape " + juce::String (b) + " " + juce::String (shape)); };

    // Presses the centre of an area by calling mouseDown directly. The buttons act on the press,
    // so no mouse-up is sent.
    auto press = [&] (int area, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    { card.mouseDown (t618test::mouseEventAt (card, card.getArea (area).getCentre().toFloat(), mods)); };
    press (BandBubble::powerArea);
    // Alt held during the press is what arrives as alone = true in onSolo.
    press (BandBubble::soloArea,
           juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier));
    press (BandBubble::staircaseArea);
    press (BandBubble::shape1Area);
    // The point lies above the topmost button, which starts at y = 6, so the list must stay at
    // four entries.
    card.mouseDown (t618test::mouseEventAt (card, { 80.0f, 2.0f })); // nowhere
    EXPECT_EQ (calls, (std::vector<juce::String> { "power 2", "solo 2 alone", "stairs 2", "shape 2 1" }));

    BandBubble unbound;
    unbound.setState (peakingState());
    unbound.setSize (168, 106);
    // (14, 14) is the centre of the power button, so this press reaches a button whose callback
    // was never set.
    unbound.mouseDown (t618test::mouseEventAt (unbound, { 14.0f, 14.0f })); // empty callbacks are skipped
}

TEST (BandBubble, TheSameStateTwiceChangesNothingAndANewTextNeedsNoNewLayout)
{
    BandBubble card;
    card.setState (peakingState());
    card.setSize (168, 106);
    const auto bounds = card.getGainLabel().getBounds();
    // Only the gain text differs from the state already shown: the label must take the new text
    // while its bounds stay where they were.
    auto s = peakingState();
    s.gainText = "-1.5 dB";
    card.setState (s);
    EXPECT_EQ (card.getGainLabel().getText(), "-1.5 dB");
    EXPECT_EQ (card.getGainLabel().getBounds(), bounds);
    card.setState (s);
    EXPECT_TRUE (card.getState() == s);
}

//==============================================================================
struct CardFixture : DisplayFixture
{
    // Bands count from zero and the parameters from one, so band 2 is driven by the eq3 values.
    // The tests rely on these starting values; a rejected gain, for instance, is recognised by the
    // 3 dB still being there.
    void SetUp() override
    {
        DisplayFixture::SetUp();
        set (ids::eq3FreqSldr, 2000.0f);
        set (ids::eq3GainSldr, 3.0f);
        set (ids::eq3ActBtn, 1.0f);
        set (ids::mhbStpBtn, 0.0f);
    }

    // Opens the card on the band first, then calls the callback directly with the text. No editor
    // is opened, so this tests the parsing and the parameter write, not the label.
    void typeFrequency (int band, const juce::String& text)
    {
        graph->getCard().show (band);
        graph->getCard().getBubble().onFrequencyText (band, text);
    }

    void typeGain (int band, const juce::String& text)
    {
        graph->getCard().show (band);
        graph->getCard().getBubble().onGainText (band, text);
    }

    float plain (const juce::String& id) { return t618test::plainValue (*source, id); }
};

// makeState reads the current parameters on each call and works without the card being shown, so
// every check can change a value and ask again.
TEST_F (CardFixture, TheCardShowsTheBandsValues)
{
    set (ids::mhbStpBtn, 0.0f);
    set (ids::mhbTypeSldr, 1.0f);
    graph->getEdits().setSolo (2, true);
    const auto s = graph->getCard().makeState (2);
    EXPECT_EQ (s.name, "HI-MID");
    EXPECT_EQ (s.frequencyText, "2.00 kHz");
    EXPECT_EQ (s.gainText, "+3.0 dB");
    EXPECT_EQ (s.shape, 1);
    EXPECT_TRUE (s.isBand && s.hasGain && s.active && s.solo && s.soloAlone);
    EXPECT_EQ (s.colour, graph->getSettings().getBandColour (2).getARGB());

    // The two filters are off at opposite ends of their steps: the high-pass at 0, the low-pass at
    // 8.
    set (ids::hpfSldr, 0.0f);
    EXPECT_EQ (graph->getCard().makeState (band::highPass).frequencyText, "OFF");
    set (ids::hpfSldr, 3.0f);
    EXPECT_EQ (graph->getCard().makeState (band::highPass).frequencyText, "41 Hz");
    EXPECT_FALSE (graph->getCard().makeState (band::highPass).hasGain);
    set (ids::lpfSldr, 8.0f);
    EXPECT_EQ (graph->getCard().makeState (band::lowPass).frequencyText, "OFF");

    core::globalGuiSettings().pianoOn = true;
    // The changed global setting is picked up on the settings tick, called here by hand. 2 kHz
    // lies nearest to B6 (about 1976 Hz), hence the added note name.
    graph->timerCallback (IRGraph::settingsTimer);
    EXPECT_EQ (graph->getCard().makeState (2).frequencyText, "2.00 kHz  B6");
}

// One typed text and its outcome. db is read only when accepted is true; the rejected rows carry 0
// as a filler.
struct TypedGain
{
    const char* text;
    bool accepted;
    float db;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the case instead of its
// raw bytes.
inline void PrintTo (const TypedGain& c, std::ostream* os)
{
    *os << "typed \"" << c.text << "\"";
}

// CardFixture already derives from the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in a second base.
class GainTyping : public CardFixture, public ::testing::WithParamInterface<TypedGain>
{
};

TEST_P (GainTyping, TypedGainsAreReadWithOrWithoutTheUnit)
{
    typeGain (2, GetParam().text);
    EXPECT_FLOAT_EQ (plain (ids::eq3GainSldr), GetParam().accepted ? GetParam().db : 3.0f);
}

// Case and surrounding spaces don't matter, but a number has to lead the text. "40" is accepted
// and held at the 12 dB limit, while "x3", an empty text and a lone unit leave the parameter
// alone.
INSTANTIATE_TEST_SUITE_P (Table, GainTyping,
                          ::testing::Values (TypedGain { "+3.5dB", true, 3.5f }, TypedGain { "3 db", true, 3.0f },
                                             TypedGain { " -6 DB ", true, -6.0f }, TypedGain { "x3", false, 0.0f },
                                             TypedGain { "", false, 0.0f }, TypedGain { "db", false, 0.0f },
                                             TypedGain { "40", true, 12.0f }),
                          t618test::PrintedName());

// A filter's parameter holds a step index, not hertz: "125" lands on high-pass step 8, whose
// cutoff is 124 Hz. A gain typed for a filter must not move that step.
TEST_F (CardFixture, FiltersTakeOffAsTextAndIgnoreGains)
{
    set (ids::lpfSldr, 3.0f);
    typeFrequency (band::lowPass, "OFF ");
    EXPECT_EQ (plain (ids::lpfSldr), 8.0f);
    set (ids::hpfSldr, 4.0f);
    typeFrequency (band::highPass, "off");
    EXPECT_EQ (plain (ids::hpfSldr), 0.0f);
    typeFrequency (band::highPass, "125");
    EXPECT_EQ (plain (ids::hpfSldr), 8.0f);
    typeGain (band::highPass, "3");
    EXPECT_EQ (plain (ids::hpfSldr), 8.0f);

    typeFrequency (2, "off"); // a peaking band: not a number, ignored
    EXPECT_FLOAT_EQ (plain (ids::eq3FreqSldr), 2000.0f);
    // A note name counts as a frequency: A5 is one octave above 440 Hz.
    typeFrequency (2, "a5");
    EXPECT_NEAR (plain (ids::eq3FreqSldr), 880.0f, 0.01f);
}

TEST_F (CardFixture, PowerOnAFilterAtItsOffStepBringsItToTheNearestRealStep)
{
    // The button is on, yet the filter is off by its step. Power then moves the step from 8 to 7
    // and leaves the button on rather than toggling it.
    set (ids::lpActvBtn, 1.0f);
    set (ids::lpfSldr, 8.0f);
    graph->getCard().getBubble().onPower (band::lowPass);
    EXPECT_EQ (plain (ids::lpfSldr), 7.0f);
    EXPECT_EQ (plain (ids::lpActvBtn), 1.0f);

    // Here both the button and the step are off, and one press has to set both.
    set (ids::hpActvBtn, 0.0f);
    set (ids::hpfSldr, 0.0f);
    graph->getCard().getBubble().onPower (band::highPass);
    EXPECT_EQ (plain (ids::hpfSldr), 1.0f);
    EXPECT_EQ (plain (ids::hpActvBtn), 1.0f);

    // A peaking band has no off step, so power simply toggles its button.
    graph->getCard().getBubble().onPower (2);
    EXPECT_EQ (plain (ids::eq3ActBtn), 0.0f);
    graph->getCard().getBubble().onPower (2);
    EXPECT_EQ (plain (ids::eq3ActBtn), 1.0f);
}

TEST_F (CardFixture, SoloShapeAndStaircaseFromTheCard)
{
    auto& card = graph->getCard().getBubble();
    card.onSolo (2, false);
    EXPECT_EQ (graph->getEdits().getSoloBand(), 2);
    card.onSolo (2, true); // the other mode switches the mode
    EXPECT_TRUE (graph->getEdits().isSoloAlone());
    EXPECT_TRUE (graph->getCard().makeState (2).soloAlone);
    // The same band in the same mode a second time clears the solo, reported as band -1.
    card.onSolo (2, true);
    EXPECT_EQ (graph->getEdits().getSoloBand(), -1);

    card.onShape (2, 0);
    EXPECT_EQ (plain (ids::mhbTypeSldr), 0.0f);
    card.onShape (band::lowShelf, 1); // not a peaking band: ignored
    const float before = plain (ids::mhbStpBtn);
    card.onStaircase (2);
    EXPECT_NE (plain (ids::mhbStpBtn), before);
}

// Timer ticks are called by hand, so the hold and the fade are tested without waiting.
TEST_F (CardFixture, TheCardHoldsWhileThePointerRestsAndFadesInNineSteps)
{
    graph->getCard().show (2);
    auto& card = graph->getCard().getBubble();
    ASSERT_TRUE (card.isVisible());
    card.onLeave();
    EXPECT_TRUE (graph->isTimerRunning (IRGraph::cardHoldTimer));
    card.onHover(); // back on the card: no fade
    EXPECT_FALSE (graph->isTimerRunning (IRGraph::cardHoldTimer));

    card.onLeave();
    graph->timerCallback (IRGraph::cardHoldTimer);
    EXPECT_TRUE (graph->isTimerRunning (IRGraph::cardFadeTimer));
    int ticks = 0;
    // The limit of 20 ends the loop if the card never hides, so the test fails instead of hanging.
    while (card.isVisible() && ticks < 20)
    {
        graph->timerCallback (IRGraph::cardFadeTimer);
        ++ticks;
    }
    EXPECT_EQ (ticks, 9);
    EXPECT_EQ (graph->getCard().getBand(), -1);
    // The alpha must be back at 1 once the card is hidden, or the next one shown would start out
    // faded.
    EXPECT_EQ (card.getAlpha(), 1.0f);
}

// Closing the editor starts the same hold as the pointer leaving the card.
TEST_F (CardFixture, AnOpenEditorKeepsTheCard)
{
    graph->getCard().show (2);
    graph->getCard().getBubble().onEditing (true);
    EXPECT_FALSE (graph->isTimerRunning (IRGraph::cardHoldTimer));
    graph->getCard().getBubble().onEditing (false);
    EXPECT_TRUE (graph->isTimerRunning (IRGraph::cardHoldTimer));
}

TEST_F (CardFixture, EscapeAndAClickOnEmptyPlotCloseTheCard)
{
    graph->mouseDown (at (dotPos (2)));
    graph->mouseUp (at (dotPos (2)));
    EXPECT_TRUE (graph->getCard().getBubble().isVisible());
    // The true result tells JUCE that the key was used up and must not be passed on.
    EXPECT_TRUE (graph->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (graph->getCard().getBubble().isVisible());

    graph->getCard().show (2);
    graph->mouseDown (at ({ 400.0f, 600.0f }));
    EXPECT_FALSE (graph->getCard().getBubble().isVisible());
}

// The card keeps 14 pixels from the dot in both directions, measured from the dot's rounded
// position.
TEST_F (CardFixture, TheCardSitsBesideItsDotInsideTheDisplay)
{
    graph->getCard().show (2);
    const auto dot = graph->getBands().getDot (2);
    auto bounds = graph->getCard().getBubble().getBounds();
    EXPECT_EQ (bounds.getX(), juce::roundToInt (dot.x) + 14);
    EXPECT_EQ (bounds.getBottom(), juce::roundToInt (dot.y) - 14); // above a boost

    set (ids::eq4FreqSldr, 18500.0f); // near the right edge: the card goes left
    set (ids::eq4GainSldr, -12.0f);
    graph->applyRange (12.0f); // and at the bottom: it goes above
    graph->getCard().show (3);
    // Read the dot only after applyRange, since the range decides its height: at 12 dB a cut of
    // -12 lies at the bottom of the plot.
    const auto hb = graph->getBands().getDot (3);
    bounds = graph->getCard().getBubble().getBounds();
    EXPECT_EQ (bounds.getRight(), juce::roundToInt (hb.x) - 14);
    EXPECT_LE (bounds.getBottom(), graph->getHeight());
    EXPECT_EQ (bounds.getBottom(), juce::roundToInt (hb.y) - 14);
}
} // namespace
