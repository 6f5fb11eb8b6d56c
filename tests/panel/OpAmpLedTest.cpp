/*
 * Checks the light's level from the drive figure to the pixels. levelFor turns drive and recency
 * into a brightness, tick raises the light to it or holds and then fades the old one, and paint
 * shows the result. The ticks are called by hand, so hold and fade are counted in ticks, not in
 * time.
 */
#include "panel/OpAmpLed.h"
#include "common/TestNames.h"
#include "look/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using t618::gui::OpAmpLed;

struct LevelCase
{
    float drive;
    bool recent;
    float level;
};

inline void PrintTo (const LevelCase& c, std::ostream* os)
{
    *os << "drive " << c.drive << (c.recent ? "" : " not recent");
}

class LedLevel : public ::testing::TestWithParam<LevelCase>
{
};

TEST_P (LedLevel, ThreeDecibelsOverLightItFully)
{
    const auto& c = GetParam();
    EXPECT_NEAR (OpAmpLed::levelFor (c.drive, c.recent), c.level, 1.0e-6f) << c.drive;
}

// Any drive above -99 gives at least 0.3. From 0 to 3 dB the level climbs in a straight line to
// 1.0, so 1.5 gives 0.3 + 0.7 x 0.5 = 0.65, and more than 3 adds nothing. NaN and audio that is
// not recent leave the light dark.
INSTANTIATE_TEST_SUITE_P (Table, LedLevel,
                          ::testing::Values (LevelCase { 1.5f, true, 0.65f }, LevelCase { -0.5f, true, 0.3f },
                                             LevelCase { -99.0f, true, 0.0f }, LevelCase { -98.9f, true, 0.3f },
                                             LevelCase { -100.0f, true, 0.0f }, LevelCase { 0.0f, true, 0.3f },
                                             LevelCase { 3.0f, true, 1.0f }, LevelCase { 12.0f, true, 1.0f },
                                             LevelCase { 1.5f, false, 0.0f }, LevelCase { std::nanf (""), true, 0.0f }),
                          t618test::PrintedName());

TEST (OpAmpLight, HoldsFiveTicksThenDecaysAndGoesDark)
{
    OpAmpLed led;
    EXPECT_TRUE (led.tick (1.5f, true));
    EXPECT_NEAR (led.shownLevel, 0.65f, 1.0e-6f);
    for (int i = 0; i < 5; ++i)
    {
        led.tick (OpAmpLed::noDriveDb, true);
        EXPECT_NEAR (led.level, 0.65f, 1.0e-6f) << "held at tick " << i;
    }
    float expected = 0.65f;
    int decayTicks = 0;
    // The bound of 50 ends the loop with a failed count if the light stays lit.
    while (led.level > 0.0f && decayTicks < 50)
    {
        led.tick (OpAmpLed::noDriveDb, true);
        expected *= 0.72f;
        // Multiplying alone would not reach zero for a long time, so a level under 0.03 is cut to
        // dark.
        if (expected < 0.03f)
            expected = 0.0f;
        EXPECT_NEAR (led.level, expected, 1.0e-6f);
        ++decayTicks;
    }
    EXPECT_EQ (decayTicks, 10); // 0.65 x 0.72^10 < 0.03 <= 0.65 x 0.72^9
    EXPECT_EQ (led.shownLevel, 0.0f);
}

TEST (OpAmpLight, TakesNoClicks)
{
    OpAmpLed led;
    // Both start as true, so the call has to clear them for the test to pass.
    bool self = true, children = true;
    led.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

TEST (OpAmpLight, GlowsAmberWhenLitAndDarkWhenNot)
{
    OpAmpLed led;
    led.setSize (24, 24);
    const auto dark = t618test::render (led).getPixelAt (12, 12);
    led.tick (3.0f, true);
    const auto lit = t618test::render (led).getPixelAt (12, 12);
    EXPECT_GT (lit.getRed(), 200);
    EXPECT_GT (lit.getRed(), lit.getBlue() + 80);
    EXPECT_LT (dark.getBrightness(), 0.35f);
    // The glow reaches outside the body only while lit.
    EXPECT_GT (t618test::render (led).getPixelAt (12, 2).getAlpha(), 0);
}
} // namespace
