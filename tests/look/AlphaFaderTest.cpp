/*
 * Drives the fader by hand, one call per step, and checks both the level and the result, which
 * turns true once the level sits on its target.
 */
#include "look/AlphaFader.h"

#include <gtest/gtest.h>

#include <vector>

using t618::gui::AlphaFader;

TEST (AlphaFader, StepsTowardItsTargetAndLandsOnItExactly)
{
    AlphaFader fader (0.3f, 0.4f, 0.0f);
    EXPECT_TRUE (fader.step()) << "already there";
    fader.fadeTo (1.0f);
    int steps = 0;
    // The call that lands returns true and goes uncounted, so four calls give three steps.
    while (! fader.step())
        ++steps;
    EXPECT_EQ (steps, 3); // 0.3, 0.6, 0.9, then 1
    EXPECT_EQ (fader.getLevel(), 1.0f);

    fader.fadeTo (0.0f);
    EXPECT_TRUE (fader.isFalling());
    EXPECT_FALSE (fader.step());
    EXPECT_FLOAT_EQ (fader.getLevel(), 0.6f); // the falling step is its own
    EXPECT_FALSE (fader.step());
    EXPECT_TRUE (fader.step());
    EXPECT_EQ (fader.getLevel(), 0.0f);
    EXPECT_FALSE (fader.isFalling());
}

TEST (AlphaFader, ABlinkTurnsBackAtEitherEnd)
{
    // Quarters are exact in binary, so the levels can be compared with == below.
    AlphaFader fader (0.25f, 0.25f, 1.0f);
    fader.fadeTo (0.0f);
    std::vector<float> levels;
    for (int i = 0; i < 10; ++i)
    {
        fader.blink();
        levels.push_back (fader.getLevel());
    }
    const std::vector<float> expected { 0.75f, 0.5f, 0.25f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f };
    EXPECT_EQ (levels, expected);
}

TEST (AlphaFader, SetLevelJumpsAndStays)
{
    AlphaFader fader (0.1f, 0.1f, 0.0f);
    fader.fadeTo (1.0f);
    // This also drops the fade to 1 still pending: the next step reports arrival and leaves 0.5
    // alone.
    fader.setLevel (0.5f);
    EXPECT_TRUE (fader.step());
    EXPECT_EQ (fader.getLevel(), 0.5f);
}
