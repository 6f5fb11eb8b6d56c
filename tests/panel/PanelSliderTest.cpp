/*
 * Checks which points a PanelSlider accepts as clicks for its whole, circle, sub-rectangle and
 * curve shapes, and how its snapping treats a forced step and non-finite input. Each test sets the
 * public shape fields directly on a bare slider and then asks hitTest, which takes a point lying
 * in the shape or in the label box. Shape and label positions are fractions of the slider's size,
 * so the expected pixels follow from setSize.
 */
#include "panel/PanelSlider.h"
#include "common/TestNames.h"
#include "panel/HitCurves.h"

#include <gtest/gtest.h>

namespace
{
using t618::gui::PanelSlider;
namespace HC = t618::gui::HitCurves;

struct PointCase
{
    int x, y;
    bool hits;
};

inline void PrintTo (const PointCase& c, std::ostream* os)
{
    *os << "at " << c.x << "," << c.y;
}

/** A slider taking clicks on the disc of its circle shape, centred with radius factor 1. */
void makeCircle (PanelSlider& s, int w, int h)
{
    s.setSize (w, h);
    s.hitShape = PanelSlider::circle;
    s.circleCentre = { 1.0f, 1.0f };
    s.circleRadius = 1.0f;
}

class CircleHit : public ::testing::TestWithParam<PointCase>
{
};

TEST_P (CircleHit, DiscOfRadiusFiftyPlusTheLabelBox)
{
    PanelSlider s;
    // At 100 by 100 the disc has centre (50, 50) and radius 50. Point (15, 15) is 49.5 away and
    // hits; (14, 14) is 50.9 away and misses. The points with y of 95 or more lie outside the
    // disc, so only the label box can take them.
    makeCircle (s, 100, 100);
    const auto& c = GetParam();
    EXPECT_EQ (s.hitTest (c.x, c.y), c.hits) << c.x << ", " << c.y;
}

INSTANTIATE_TEST_SUITE_P (Table, CircleHit,
                          ::testing::Values (PointCase { 50, 0, true }, // on the edge
                                             PointCase { 50, 50, true }, PointCase { 15, 15, true },
                                             PointCase { 14, 14, false }, PointCase { 0, 0, false },
                                             PointCase { 10, 95, true }, // label box, left edge
                                             PointCase { 9, 95, false }, PointCase { 89, 99, true },
                                             PointCase { 90, 95, false }, // label box, right edge
                                             PointCase { 95, 80, false }),
                          t618test::PrintedName());

TEST (ShapedKnob, CircleRadiusTruncatesOddHalfSizes)
{
    PanelSlider s;
    makeCircle (s, 61, 100);
    // Centre (30.5, 50), radius 30: (30, 20) lies 30.004 away.
    EXPECT_FALSE (s.hitTest (30, 20));
    // Here the distance is 29.004. A radius kept at 30.5 would have taken the point above as well.
    EXPECT_TRUE (s.hitTest (30, 21));
}

TEST (ShapedKnob, HitTestRecordsTheLabelBoxInPixels)
{
    PanelSlider s;
    s.setSize (200, 100);
    s.hitShape = PanelSlider::circle;
    s.labelRect = { 0.05f, 0.72f, 0.9f, 0.3f };
    // Called for its side effect; the result does not matter. Fractions become x, y, width and
    // height: 0.05 x 200 = 10, 0.72 x 100 = 72, 0.9 x 200 = 180, 0.3 x 100 = 30.
    s.hitTest (0, 0);
    EXPECT_FLOAT_EQ (s.labelRectPixels[0], 10.0f);
    EXPECT_FLOAT_EQ (s.labelRectPixels[1], 72.0f);
    EXPECT_FLOAT_EQ (s.labelRectPixels[2], 180.0f);
    EXPECT_FLOAT_EQ (s.labelRectPixels[3], 30.0f);
}

TEST (ShapedKnob, WholeAndSubRectangles)
{
    PanelSlider s;
    s.setSize (80, 40);
    for (int y = 0; y < 40; y += 3)
        for (int x = 0; x < 80; x += 3)
            EXPECT_TRUE (s.hitTest (x, y));
    s.hitShape = PanelSlider::subRect;
    // On 80 by 40 this is x from 20 up to 60 and y from 20 up to 30, with the right and bottom
    // edges excluded.
    s.hitRect = { 0.25f, 0.5f, 0.5f, 0.25f };
    EXPECT_TRUE (s.hitTest (20, 20));
    EXPECT_TRUE (s.hitTest (59, 29));
    EXPECT_FALSE (s.hitTest (60, 25));
    EXPECT_FALSE (s.hitTest (30, 30));
    EXPECT_FALSE (s.hitTest (19, 25));
}

class CurveHit : public ::testing::TestWithParam<int>
{
};

TEST_P (CurveHit, ABandAlongTheCurveTakesClicksAndTheRestLetsThemThrough)
{
    const int curve = GetParam();
    PanelSlider s;
    s.setSize (124, 236);
    s.hitShape = PanelSlider::curve;
    s.curveIndex = curve;
    // An empty label box, so that a hit can come from the curve alone.
    s.labelRect = { 0.0f, 0.0f, 0.0f, 0.0f };
    for (float t = 0.05f; t < 0.96f; t += 0.05f)
    {
        const auto p = HC::pointAt (HC::curves[curve], t);
        const float x = p.x * 124.0f, y = p.y * 236.0f;
        EXPECT_TRUE (s.hitTest ((int) x, (int) y)) << "on the curve at t " << t;
        // 25 pixels sideways is outside the 20-pixel band, on either side.
        const auto q = HC::pointAt (HC::curves[curve], juce::jlimit (0.0f, 1.0f, t + 0.01f));
        // The step to a point slightly further on stands in for the tangent. It is taken in pixels
        // because the two axes scale differently, and a normal found in fractions would not be
        // perpendicular on screen.
        const juce::Point<float> along (q.x * 124.0f - x, q.y * 236.0f - y);
        const auto normal = juce::Point<float> (-along.y, along.x) / along.getDistanceFromOrigin();
        for (const float side : { -25.0f, 25.0f })
        {
            const auto off = juce::Point<float> (x, y) + normal * side;
            if (off.x >= 0 && off.y >= 0 && off.x < 124 && off.y < 236)
            {
                EXPECT_FALSE (s.hitTest ((int) off.x, (int) off.y)) << "beside the curve at t " << t;
            }
        }
    }
}

std::string curveName (const ::testing::TestParamInfo<int>& info)
{
    // Indexed by the curve number, so the order must match the HitCurves constants. Raising
    // numCurves without adding a name here leaves a null entry.
    const char* const names[HC::numCurves] = { "FilterFader", "BandGain", "TremorGain" };
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P (Curves, CurveHit, ::testing::Values (HC::filterFader, HC::bandGain, HC::tremorGain),
                          curveName);

TEST (ShapedKnob, ACurveIndexOutOfRangeLeavesOnlyTheLabelBox)
{
    PanelSlider s;
    s.setSize (100, 100);
    s.hitShape = PanelSlider::curve;
    s.curveIndex = 7;
    EXPECT_FALSE (s.hitTest (50, 50));
    EXPECT_TRUE (s.hitTest (50, 90));
}

TEST (ShapedKnob, ForcedStepTakesEffectAtTheNextSnap)
{
    PanelSlider s;
    s.setRange (-12.0, 12.0, 0.01);
    s.step = 0.5f;
    EXPECT_DOUBLE_EQ (s.getInterval(), 0.01) << "writing the step changes nothing yet";
    EXPECT_DOUBLE_EQ (s.snapValue (3.3, juce::Slider::absoluteDrag), 3.3);
    EXPECT_DOUBLE_EQ (s.getInterval(), 0.5);
    s.setValue (3.3);
    // 3.3 lies 30.6 steps above -12, which rounds to 31 steps, or 3.5.
    EXPECT_DOUBLE_EQ (s.getValue(), 3.5) << "multiples of 0.5 from the minimum";
    s.step = 0.01f;
    s.snapValue (1.0, juce::Slider::absoluteDrag);
    // The float 0.01f is not exactly the double 0.01, hence the tolerance.
    EXPECT_NEAR (s.getInterval(), 0.01, 1.0e-6);

    // With no step written, a snap leaves the interval from setRange alone.
    PanelSlider untouched;
    untouched.setRange (0.0, 1.0, 0.25);
    untouched.snapValue (0.3, juce::Slider::absoluteDrag);
    EXPECT_DOUBLE_EQ (untouched.getInterval(), 0.25);
}

TEST (ShapedKnob, NonFiniteValuesAreRefused)
{
    PanelSlider s;
    s.setRange (-12.0, 12.0, 0.01);
    s.setValue (2.0);
    for (const double bad : { std::nan (""), HUGE_VAL, -HUGE_VAL })
        EXPECT_DOUBLE_EQ (s.snapValue (bad, juce::Slider::notDragging), 2.0);
}
} // namespace
