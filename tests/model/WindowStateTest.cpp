/*
 * Pins the text codes for the window's layout, meter mode and aspect, including what unusable
 * texts decode to.
 */
#include <gtest/gtest.h>

#include "model/WindowState.h"

using namespace t618;

TEST (WindowStateCodes, LayoutsAndMeterModesKeepTheirStoredCodes)
{
    EXPECT_EQ (layoutText (WindowLayout::narrow), "1");
    EXPECT_EQ (layoutText (WindowLayout::wide), "2");
    EXPECT_EQ (meterModeText (MeterMode::rms), "1");
    EXPECT_EQ (meterModeText (MeterMode::peak), "2");
    EXPECT_EQ (layoutFor (true), WindowLayout::wide);
    EXPECT_EQ (layoutFor (false), WindowLayout::narrow);
}

TEST (WindowStateCodes, StoredTextsDecodeAsTheWindowReadsThem)
{
    struct Case
    {
        const char* text;
        // Empty when the text names no layout. The meter mode has no such state and falls back to
        // rms.
        std::optional<WindowLayout> layout;
        MeterMode meterMode;
    };
    // A fraction is dropped, so "2.7" counts as 2. Numbers other than 1 and 2, the empty text and
    // words name no layout.
    const Case cases[] = {
        { "1", WindowLayout::narrow, MeterMode::rms },  { "2", WindowLayout::wide, MeterMode::peak },
        { "2.7", WindowLayout::wide, MeterMode::peak }, { "-1", std::nullopt, MeterMode::rms },
        { "0", std::nullopt, MeterMode::rms },          { "3", std::nullopt, MeterMode::rms },
        { "", std::nullopt, MeterMode::rms },           { "wide", std::nullopt, MeterMode::rms },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (decodeLayout (juce::String (c.text)), c.layout) << c.text;
        EXPECT_EQ (decodeMeterMode (c.text), c.meterMode) << c.text;
    }
}

TEST (WindowStateCodes, TheAspectCountsOnlySizesAboveOnePixel)
{
    EXPECT_FLOAT_EQ (decodeAspect ("1092", "689"), 1092.0f / 689.0f);
    EXPECT_FLOAT_EQ (decodeAspect ("1092.5", "689.5"), 1092.5f / 689.5f);
    // The aspect is width over height, and 0 when either side is 1 or less, so an empty height
    // never becomes a divisor.
    EXPECT_EQ (decodeAspect ("-1", "689"), 0.0f);
    EXPECT_EQ (decodeAspect ("1092", "1"), 0.0f);
    EXPECT_EQ (decodeAspect ("", ""), 0.0f);
}
