/*
 * Pins the palette to a table of literal colours, entry by entry, then checks the relations
 * between entries that those literals alone don't show. The last test checks that readers share
 * one table and that filling another from scratch gives the same colours. Entries are addressed by
 * position, so inserting or moving one shifts the indices used in all of these checks.
 */
#include "look/ColourPalette.h"

#include <gtest/gtest.h>

namespace
{
using t618::gui::ColourPalette;

// Written as alpha, red, green, blue. The bound comes from the palette: a surplus value doesn't
// compile, and a missing one reads as 0, fully transparent black.
const juce::uint32 expected[ColourPalette::numColours] = {
    0xff161616, 0xff313131, 0xff292929, 0xff282828, 0xff222222, 0xff353535, 0xff282828, 0xff3a3a3a, 0xff0a0a0a,
    0x9e000000, 0x0fffffff, 0xff2f2f2f, 0xff1c1c1c, 0xff3a3a3a, 0xff454545, 0xff000000, 0x14ffffff, 0x1cffffff,
    0x2bffffff, 0x3dffffff, 0x0dffffff, 0xffe6e6e6, 0xff8c8c8c, 0x8c8c8c8c, 0xcc8c8c8c, 0xfff5f5f5, 0xffe6e6e6,
    0xff041c24, 0xff777777, 0xffffffff, 0xbfffffff, 0x8cffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff,
    0x66ffffff, 0xffffffff, 0xbfffffff, 0xa6ffffff, 0xffffffff, 0xffff2020, 0xffadff2f, 0xff000000, 0xff02637a,
    0x00000000, 0xff04c5ed, 0xff04c5ed, 0xffffa500, 0x3802637a, 0x4c02637a, 0xff3a3a3a, 0x3802637a, 0x6602637a,
    0xff4a4a4a, 0x33000000, 0x33000000, 0x8c000000, 0x4cffffff, 0x59ffa500, 0xffff0000, 0xff009500, 0xffadff2f,
    0xff006400, 0xff8b0000, 0xff555555, 0x73555555, 0xff6b6b6b, 0xff2a2a2a, 0xff555555, 0xff3e3e3e, 0x40ffffff,
    0x8cffffff, 0x66ffffff, 0x29ffffff, 0x73ffffff, 0xffff0000,
};

TEST (ColourPalette, EveryEntryAsTabled)
{
    const auto& table = ColourPalette::get();
    for (int i = 0; i < ColourPalette::numColours; ++i)
        EXPECT_EQ (table[(size_t) i].getARGB(), expected[i]) << "entry " << i;
}

TEST (ColourPalette, DerivedEntriesFollowTheirSources)
{
    const auto& t = ColourPalette::get();
    const std::pair<int, int> twins[] = { { 3, 6 }, { 29, 33 }, { 29, 34 }, { 46, 47 }, { 49, 52 } };
    for (const auto& [a, b] : twins)
        EXPECT_EQ (t[(size_t) a], t[(size_t) b]) << a << " and " << b;
    EXPECT_EQ (t[45].getAlpha(), 0);
    // A half rounds to the even byte: 0.30 x 255 = 76.5 gives 0x4c.
    EXPECT_EQ (t[50].getAlpha(), 0x4c);
    EXPECT_EQ (t[58].getAlpha(), 0x4c);
    EXPECT_EQ (t[51], t[5].brighter (0.03f));
    // Worked through: entry 5 is the grey 0x35, or 53, and 53 / 1.25 = 42.4, cut to 42, is the
    // 0x2a of entry 68.
    EXPECT_EQ (t[68], t[5].darker (0.25f));
    EXPECT_EQ (t[67], t[65].brighter (0.15f));
}

TEST (ColourPalette, FilledOnceAndSharedByEveryReader)
{
    // Addresses are compared, not colours: a second table with equal contents would fail.
    const auto* first = &ColourPalette::get();
    const auto* second = &ColourPalette::get();
    EXPECT_EQ (first, second);

    ColourPalette::Table fresh;
    t618::gui::fillColourPalette (fresh);
    EXPECT_EQ (fresh, *first);
}
} // namespace
