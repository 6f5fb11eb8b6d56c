/*
 * Checks which points of a SwitchButton count as a hit, by giving it a size and hitFractions and
 * calling hitTest directly, with no window or mouse events. A table covers corners and near misses
 * for a whole and a partial area, and a sweep over each pixel then confirms the partial one.
 */
#include "look/SwitchButton.h"
#include "common/TestNames.h"

#include <gtest/gtest.h>

namespace
{
using t618::gui::SwitchButton;

struct HitCase
{
    int w, h;
    std::array<float, 4> fractions;
    int x, y;
    bool hits;
};

class ToggleHit : public ::testing::TestWithParam<HitCase>
{
};

TEST_P (ToggleHit, HalfOpenAreaOfFractions)
{
    const auto& c = GetParam();
    SwitchButton button;
    button.setSize (c.w, c.h);
    button.hitFractions = c.fractions;
    EXPECT_EQ (button.hitTest (c.x, c.y), c.hits) << c.x << ", " << c.y;
}

constexpr std::array<float, 4> whole { 0.0f, 0.0f, 1.0f, 1.0f };
// Left, top, width and height as parts of the button's size. At 120 x 54 it spans x from 12 to 96
// and y from 10.8 to 43.2; the far edge is outside, so pixels 12 to 95 and 11 to 43 hit.
constexpr std::array<float, 4> band { 0.1f, 0.2f, 0.7f, 0.6f };

inline void PrintTo (const HitCase& c, std::ostream* os)
{
    *os << c.w << "x" << c.h << (c.fractions == whole ? " whole" : " band") << " at " << c.x << "," << c.y;
}

INSTANTIATE_TEST_SUITE_P (
    Table, ToggleHit,
    ::testing::Values (HitCase { 50, 20, whole, 0, 0, true }, HitCase { 50, 20, whole, 49, 19, true },
                       HitCase { 50, 20, whole, 50, 10, false }, HitCase { 50, 20, whole, 10, 20, false },
                       HitCase { 120, 54, band, 12, 11, true }, HitCase { 120, 54, band, 95, 43, true },
                       HitCase { 120, 54, band, 11, 20, false }, HitCase { 120, 54, band, 96, 20, false },
                       HitCase { 120, 54, band, 50, 10, false }, HitCase { 120, 54, band, 50, 44, false }),
    t618test::PrintedName());

TEST (ToggleHit, BandSwitchTakesExactlyItsArea)
{
    SwitchButton button;
    button.setSize (120, 54);
    button.hitFractions = band;
    for (int y = 0; y < 54; ++y)
        for (int x = 0; x < 120; ++x)
            EXPECT_EQ (button.hitTest (x, y), x >= 12 && x <= 95 && y >= 11 && y <= 43) << x << ", " << y;
}
} // namespace
