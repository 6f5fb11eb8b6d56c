/*
 * Drives the input and output meter one tick at a time: four floats supply the levels it asks for,
 * its tick timer is stopped, and the tests call the timer callback themselves, so no result
 * depends on real time. A test sets levels, mode or floor, ticks, then reads the text, the
 * displayed RMS, the repainted areas or the pixels. The order of calls matters, since holds and
 * falls carry state from one tick to the next. The remaining tests call the static helpers
 * directly, without a meter.
 */
#include "panel/IOMeter.h"
#include "common/DrawnGlyphs.h"
#include "common/TestNames.h"
#include "look/GuiTestSupport.h"
#include "panel/AudioActivity.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace
{
using t618::gui::IOMeter;

// The levels start at -100, under the readout's lower limit, so a side that a test leaves alone
// reads -60.0.
struct MeterFixture : ::testing::Test
{
    MeterFixture()
    {
        meter.stopTimer (IOMeter::tickTimer);
        meter.setSize (170, 48);
    }
    void tick() { meter.timerCallback (IOMeter::tickTimer); }
    // A hold ends in the callback of that side's own timer, not in the tick, so this call replaces
    // waiting out the second.
    void releaseHold (IOMeter::Side side)
    {
        meter.timerCallback (side == IOMeter::input ? IOMeter::inputHoldTimer : IOMeter::outputHoldTimer);
    }

    // Declared ahead of the meter because its callbacks read these members through this: they are
    // initialised before it and outlive it.
    float inSlow = -100.0f, inPeak = -100.0f, outSlow = -100.0f, outPeak = -100.0f;
    IOMeter meter { [this] { return inSlow; }, [this] { return inPeak; }, [this] { return outSlow; },
                    [this] { return outPeak; } };
};

TEST_F (MeterFixture, PeakNumbersAreConfinedToMinusSixtyAndTwelve)
{
    inPeak = -75.0f;
    outPeak = 14.0f;
    tick();
    EXPECT_EQ (meter.getText (IOMeter::input), "-60.0");
    EXPECT_EQ (meter.getText (IOMeter::output), "12.0");
    // -3.25 is an exact tie in binary and is formatted to the even digit, so -3.2 and not -3.3.
    inPeak = -3.25f;
    tick();
    EXPECT_EQ (meter.getText (IOMeter::input), "-3.2");
}

TEST_F (MeterFixture, ANumberAtOrOverZeroIsRedInEitherMode)
{
    // The colour goes by the peak, not by the number shown: in RMS mode the output reads -4.0, yet
    // its peak of 0.5 keeps it red.
    outPeak = 0.5f;
    outSlow = -7.0f; // RMS reading -4
    inPeak = -10.0f;
    for (const int mode : { IOMeter::peakMode, IOMeter::rmsMode })
    {
        meter.mode = mode;
        tick();
        const auto image = t618test::render (meter);
        bool redRight = false, redLeft = false;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 170; ++x)
            {
                const auto p = image.getPixelAt (x, y);
                // The alpha test leaves out faint edge pixels, the green and blue tests leave out
                // white digits. The output half begins at x 93, which is 0.55 of 170 cut to a
                // whole pixel.
                const bool red = p.getAlpha() > 128 && p.getRed() > 200 && p.getGreen() < 60 && p.getBlue() < 60;
                (x >= 93 ? redRight : redLeft) |= red;
            }
        EXPECT_TRUE (redRight) << mode;
        EXPECT_FALSE (redLeft) << mode;
    }
    EXPECT_EQ (meter.getText (IOMeter::output), "-4.0") << "the RMS value, drawn red";
}

TEST_F (MeterFixture, RmsRisesAtOnceHoldsASecondThenFallsInElevenTicks)
{
    meter.mode = IOMeter::rmsMode;
    // An RMS reading is the slow level plus 3.
    outSlow = -13.0f; // reads -10
    tick();
    EXPECT_EQ (meter.getText (IOMeter::output), "-10.0") << "no upward ramp";
    ASSERT_TRUE (meter.isTimerRunning (IOMeter::outputHoldTimer));

    outSlow = -33.0f; // reads -30
    for (int i = 0; i < 5; ++i)
    {
        tick();
        EXPECT_EQ (meter.getText (IOMeter::output), "-10.0") << "held";
    }
    releaseHold (IOMeter::output);
    EXPECT_FALSE (meter.isTimerRunning (IOMeter::outputHoldTimer));
    // Each falling tick takes 20/220 of the 20 dB drop, about 1.82 dB: -11.8 after the first,
    // -28.2 after the tenth, and one more lands on -30.
    for (int i = 1; i <= 10; ++i)
    {
        tick();
        EXPECT_NEAR (meter.getDisplayedRms (IOMeter::output), -10.0f - 20.0f * 20.0f * (float) i / 220.0f, 1.0e-3f)
            << i;
    }
    tick();
    EXPECT_EQ (meter.getText (IOMeter::output), "-30.0") << "reaches the reading at the eleventh falling tick";
}

TEST_F (MeterFixture, FlooredReadsMinusSixtyPeakAtOnceRmsAfterItsHold)
{
    inPeak = outPeak = -6.0f;
    inSlow = outSlow = -9.0f;
    tick();
    meter.floored = 1;
    tick();
    EXPECT_EQ (meter.getText (IOMeter::input), "-60.0");
    EXPECT_EQ (meter.getText (IOMeter::output), "-60.0");

    meter.mode = IOMeter::rmsMode;
    // The RMS display is followed in peak mode too: the first tick took it to -9 + 3 = -6 and its
    // hold outlasts the floor's arrival, so -6.0 is still shown.
    tick();
    EXPECT_EQ (meter.getText (IOMeter::output), "-6.0");
    releaseHold (IOMeter::input);
    releaseHold (IOMeter::output);
    // These 54 dB are done within the same eleven ticks as the 20 dB above, so the speed of a fall
    // grows with its distance.
    for (int i = 0; i < 11; ++i)
        tick();
    EXPECT_EQ (meter.getText (IOMeter::input), "-60.0");
    EXPECT_EQ (meter.getText (IOMeter::output), "-60.0");
}

TEST_F (MeterFixture, RepaintsOnlyOnAChange)
{
    inPeak = -6.0f;
    tick();
    EXPECT_EQ (meter.lastMode, IOMeter::peakMode);
    // -1 is neither mode, so the next tick sees a change of mode although both numbers stayed the
    // same.
    meter.lastMode = -1;
    tick();
    EXPECT_EQ (meter.lastMode, IOMeter::peakMode) << "a forgotten mode is shown again";
}

/** Keeps the areas a component asks to repaint, and passes none on. */
struct RepaintSpy : juce::CachedComponentImage
{
    juce::RectangleList<int> asked;
    void paint (juce::Graphics&) override {}
    // A repaint of the whole component arrives here and is not recorded, so a meter that repaints
    // everything fails the cases that expect an area.
    bool invalidateAll() override { return false; }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        asked.add (area);
        return false;
    }
    void releaseResources() override {}
};

TEST_F (MeterFixture, AChangedNumberRepaintsItsOwnHalfAlone)
{
    // The panel and the switches behind the readout are painted wherever it repaints:
    // a number that stays as it was costs nothing.
    auto* spy = new RepaintSpy;
    meter.setCachedComponentImage (spy); // owned by the meter from here
    // JUCE drops the repaint of an invisible component before its cached image hears of it.
    meter.setVisible (true);
    meter.mode = IOMeter::peakMode;
    tick();
    const auto left = meter.getNumberArea (IOMeter::input), right = meter.getNumberArea (IOMeter::output);
    const auto both = left.getUnion (right);
    struct Case
    {
        const char* name;
        float inputPeak, outputPeak;
        bool switchMode;
        juce::Rectangle<int> expected;
    };
    // Each case starts from what the one before left on show: "output" keeps the input at -6 and
    // moves the other side alone, and "neither" repeats the values of "both". Reordering the rows
    // changes what they expect.
    const Case cases[] { { "input", -6.0f, -100.0f, false, left },
                         { "output", -6.0f, -12.0f, false, right },
                         { "both", -7.0f, -13.0f, false, both },
                         { "neither", -7.0f, -13.0f, false, {} },
                         { "mode", -7.0f, -13.0f, true, both } };
    for (const auto& c : cases)
    {
        inPeak = c.inputPeak;
        outPeak = c.outputPeak;
        if (c.switchMode)
            meter.mode = IOMeter::rmsMode;
        spy->asked.clear();
        tick();
        // The bounds catch anything asked for beyond the expected area. Two scraps at its corners
        // would have the same bounds, so each expected number must also be covered in full below.
        EXPECT_EQ (spy->asked.getBounds(), c.expected) << c.name;
        for (const auto side : { IOMeter::input, IOMeter::output })
            if (c.expected.contains (meter.getNumberArea (side)))
            {
                EXPECT_TRUE (spy->asked.containsRectangle (meter.getNumberArea (side))) << c.name;
            }
    }
}

TEST_F (MeterFixture, EachNumberIsDrawnInItsAreaAloneAsAWholePaintDrawsIt)
{
    // What a changed number repaints holds all of it, and a paint of that area alone
    // draws that number alone, with the pixels of a paint of the whole readout.
    struct Case
    {
        float inputPeak, outputPeak;
    };
    // The pairs mix texts of three to five characters and both colours: 0.0 and 12.0 are red, the
    // negative numbers white.
    const Case cases[] { { -60.0f, 12.0f }, { -6.0f, -12.5f }, { 0.0f, -0.1f }, { -48.8f, -38.8f } };
    for (const auto& c : cases)
        for (const auto size : { juce::Point<int> (170, 48), juce::Point<int> (340, 96), juce::Point<int> (101, 29) })
        {
            // At 101 by 29 the shares of the width are not whole pixels, 0.45 of 101 being 45.45,
            // so a badly rounded area shows up there.
            meter.setSize (size.x, size.y);
            meter.mode = IOMeter::peakMode;
            inPeak = c.inputPeak;
            outPeak = c.outputPeak;
            tick();
            juce::Image whole;
            t618test::paintNotingGlyphs (meter, &whole);
            const auto left = meter.getNumberArea (IOMeter::input), right = meter.getNumberArea (IOMeter::output);
            for (int y = 0; y < whole.getHeight(); ++y)
                for (int x = 0; x < whole.getWidth(); ++x)
                    if (! left.contains (x, y) && ! right.contains (x, y))
                    {
                        // A pixel drawn outside both areas would stay behind when a later number
                        // repaints its own area alone.
                        ASSERT_EQ (whole.getPixelAt (x, y).getAlpha(), 0) << c.inputPeak << " at " << x << ", " << y;
                    }
            for (const auto side : { IOMeter::input, IOMeter::output })
            {
                std::vector<t618test::DrawnGlyph> drawn;
                juce::Image alone (juce::Image::ARGB, meter.getWidth(), meter.getHeight(), true);
                {
                    t618test::GlyphRecorder recorder (alone, drawn);
                    juce::Graphics g (recorder);
                    g.reduceClipRegion (meter.getNumberArea (side));
                    meter.paint (g);
                }
                // One glyph for each character, so -12.5 gives five; a higher count would mean
                // that the other side's number was drawn too.
                EXPECT_EQ ((int) drawn.size(), meter.getText (side).length()) << c.inputPeak << ", side " << side;
                const auto area = meter.getNumberArea (side);
                for (int y = area.getY(); y < area.getBottom(); ++y)
                    for (int x = area.getX(); x < area.getRight(); ++x)
                        ASSERT_EQ (alone.getPixelAt (x, y), whole.getPixelAt (x, y))
                            << c.inputPeak << ", side " << side << " at " << x << ", " << y;
            }
        }
}

// The numbers are drawn from glyphs laid out once a number: the pixels of the plain
// fitted text, through a sequence of numbers that change, come back and change size.
struct PlainNumbersCase
{
    // Becomes part of the test's name, so it must be unique and hold no spaces or punctuation.
    const char* name;
    juce::Point<int> size;
    int mode;
};

void PrintTo (const PlainNumbersCase& c, std::ostream* out)
{
    *out << c.name;
}

// The fixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class MeterNumbers : public MeterFixture, public ::testing::WithParamInterface<PlainNumbersCase>
{
};

TEST_P (MeterNumbers, DrawThePixelsOfThePlainFittedText)
{
    const auto& c = GetParam();
    meter.mode = c.mode;
    // The first pair comes back after other numbers and also twice in a row, so glyphs kept from
    // an earlier layout and used for the wrong text would show.
    const float readings[][2] { { -6.0f, -12.5f }, { -60.0f, 12.0f }, { -6.0f, -12.5f },
                                { -6.0f, -12.5f }, { 0.0f, -0.1f },   { -6.0f, -12.5f } };
    // Then the same numbers at another size, the first as the last before: laid out again.
    for (const auto size : { c.size, c.size + juce::Point<int> (17, 5) })
        for (const auto& r : readings)
        {
            meter.setSize (size.x, size.y);
            // The enum values index the pair, input first.
            inPeak = inSlow = r[IOMeter::input];
            outPeak = outSlow = r[IOMeter::output];
            tick();
            const int w = meter.getWidth(), h = meter.getHeight();
            juce::Image drawn (juce::Image::ARGB, w, h, true), plain (juce::Image::ARGB, w, h, true);
            {
                juce::Graphics g (drawn);
                meter.paint (g);
            }
            {
                juce::Graphics g (plain);
                g.setFont (juce::Font (0.6f * (float) h).withHorizontalScale (0.8f));
                for (const auto side : { IOMeter::output, IOMeter::input })
                {
                    // The colour follows the current reading while the text is asked of the meter:
                    // in RMS mode a hold can keep an earlier number on show after the peak has
                    // dropped.
                    g.setColour (r[side] >= 0.0f ? juce::Colour (0xffff0000) : juce::Colours::white);
                    g.drawFittedText (
                        meter.getText (side),
                        { side == IOMeter::input ? 0 : (int) ((float) w * 0.55f), 0, (int) ((float) w * 0.45f), h },
                        juce::Justification::centred, 1);
                }
            }
            int differing = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    differing += drawn.getPixelAt (x, y) != plain.getPixelAt (x, y) ? 1 : 0;
            EXPECT_EQ (differing, 0) << meter.getText (IOMeter::input) << " " << meter.getText (IOMeter::output)
                                     << " at " << size.toString();
        }
}

INSTANTIATE_TEST_SUITE_P (Table, MeterNumbers,
                          ::testing::Values (PlainNumbersCase { "PeakAtTheNarrowSize", { 170, 48 }, IOMeter::peakMode },
                                             PlainNumbersCase { "RmsAtTheNarrowSize", { 170, 48 }, IOMeter::rmsMode },
                                             PlainNumbersCase { "PeakAtTwiceTheSize", { 340, 96 }, IOMeter::peakMode },
                                             PlainNumbersCase { "PeakSmall", { 101, 29 }, IOMeter::peakMode }),
                          [] (const ::testing::TestParamInfo<PlainNumbersCase>& c)
                          { return std::string (c.param.name); });

TEST (MeterRamp, ApproximatelyEqual)
{
    EXPECT_TRUE (IOMeter::approximatelyEqual (-10.0f, -10.0f));
    // Floats near a million are 0.0625 apart, so these two are neighbours and count as equal. -10
    // and -10.001 lie about a thousand steps apart.
    EXPECT_TRUE (IOMeter::approximatelyEqual (1.0e6f, 1.0e6f + 0.0625f));
    EXPECT_FALSE (IOMeter::approximatelyEqual (-10.0f, -10.001f));
    EXPECT_FALSE (IOMeter::approximatelyEqual (std::nanf (""), std::nanf ("")));
    // The difference of two infinities is NaN, so a tolerance test alone would call them
    // different.
    EXPECT_TRUE (IOMeter::approximatelyEqual (HUGE_VALF, HUGE_VALF));
}

struct ActivityCase
{
    juce::uint32 now, last, duration;
    bool recent;
};

inline void PrintTo (const ActivityCase& c, std::ostream* os)
{
    *os << "last " << c.last << " now " << c.now << " block " << c.duration;
}

class RecentAudio : public ::testing::TestWithParam<ActivityCase>
{
};

TEST_P (RecentAudio, ThreeBlocksOrAQuarterSecond)
{
    const auto& c = GetParam();
    EXPECT_EQ (t618::gui::AudioActivity::isRecent (c.now, c.last, c.duration), c.recent);
}

// The window is the longer of 250 and three block durations, its end excluded: with blocks of 10
// an age of 200 is recent and 250 is not; with blocks of 120 the limit is 360. In the last case
// the counter has wrapped, and unsigned subtraction still gives an age of 21.
INSTANTIATE_TEST_SUITE_P (Table, RecentAudio,
                          ::testing::Values (ActivityCase { 1000, 800, 10, true },
                                             ActivityCase { 1000, 750, 10, false },
                                             ActivityCase { 1000, 700, 120, true },
                                             ActivityCase { 1000, 640, 120, false },
                                             ActivityCase { 5, 0xfffffff0u, 10, true }),
                          t618test::PrintedName());

TEST (MeterFloor, BypassOrNoAudioFloorTheReadout)
{
    EXPECT_EQ (IOMeter::floorFor (false, true), 0);
    EXPECT_EQ (IOMeter::floorFor (true, true), 1);
    EXPECT_EQ (IOMeter::floorFor (false, false), 1);
    EXPECT_EQ (IOMeter::floorFor (true, false), 1);
}
} // namespace

// The tick repaints when a side's text would change, and compares keys to know it
// without making the text: two readings have one key exactly when they read the
// same, at the ties of the rounding too (0.25 reads "0.2", -0.04 reads "-0.0").
TEST (IOMeterTextKey, TwoReadingsShareAKeyExactlyWhenTheyReadTheSame)
{
    std::vector<float> readings { 0.25f, 0.35f, 0.15f, -0.25f, -0.05f, -0.04f, -0.0f,   0.0f,   0.04f,
                                  0.05f, 1.25f, 1.35f, -3.25f, -3.35f, 11.95f, -59.95f, -60.0f, 12.0f };
    for (float v = -60.0f; v <= 12.0f; v += 0.0125f) // many near a tie of the rounding
        readings.push_back (v);
    // A fixed seed, so a failing reading comes back on the next run.
    juce::Random random (618);
    for (int i = 0; i < 2000; ++i)
        readings.push_back (-60.0f + 72.0f * random.nextFloat());

    // Each reading meets its successor, which in the sweep is close enough to share its text or
    // just miss it, and one from elsewhere in the list, which mostly reads differently. Both
    // directions of the rule are thus exercised.
    for (size_t i = 0; i + 1 < readings.size(); ++i)
        for (const size_t j : { i + 1, (i * 7 + 3) % readings.size() })
        {
            const float a = readings[i], b = readings[j];
            const bool sameText = juce::String (a, 1) == juce::String (b, 1);
            const bool sameKey = IOMeter::TextKey::of (a) == IOMeter::TextKey::of (b);
            ASSERT_EQ (sameKey, sameText)
                << a << " reads " << juce::String (a, 1) << ", " << b << " reads " << juce::String (b, 1);
        }
}
