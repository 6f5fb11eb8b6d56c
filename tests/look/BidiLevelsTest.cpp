// The bidirectional algorithm's levels of a line, and the order its runs are drawn in:
// right-to-left text reads from the right, numbers inside it still from the left.

#include "look/BidiLevels.h"

#include "common/TestNames.h"

#include <gtest/gtest.h>

namespace
{
using t618::gui::BidiLevels;

// Decodes to whole characters, since the algorithm gives one level per character and not per byte:
// the four bytes d7 90 d7 91 become two entries.
std::vector<juce::juce_wchar> charsOf (const char* utf8)
{
    std::vector<juce::juce_wchar> chars;
    const auto text = juce::String::fromUTF8 (utf8);
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        chars.push_back (p.getAndAdvance());
    return chars;
}

struct LevelsCase
{
    const char* label;
    const char* utf8;
    // With fromText the first strong letter decides the line's direction, and a line without one
    // reads left to right. The other two values impose the direction whatever the text holds.
    BidiLevels::Direction direction;
    bool rightToLeft;
    std::vector<juce::uint8> levels;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo (const LevelsCase& c, std::ostream* out)
{
    *out << c.label;
}

class LineLevels : public ::testing::TestWithParam<LevelsCase>
{
};

TEST_P (LineLevels, AreTheAlgorithmsLevels)
{
    const BidiLevels bidi (charsOf (GetParam().utf8), GetParam().direction);
    EXPECT_EQ (bidi.isRightToLeft(), GetParam().rightToLeft);
    EXPECT_EQ (bidi.getLevels(), GetParam().levels);
}

using D = BidiLevels::Direction;
// Even levels read left to right, odd ones right to left. In DigitsInHebrew the line is at level 1
// and the number rises to 2, the next even level, while the space before it stays at 1.
INSTANTIATE_TEST_SUITE_P (
    Lines, LineLevels,
    ::testing::Values (LevelsCase { "Latin", "ab c", D::fromText, false, { 0, 0, 0, 0 } },
                       LevelsCase { "HebrewAfterLatin", "ab \xd7\x90\xd7\x91", D::fromText, false, { 0, 0, 0, 1, 1 } },
                       LevelsCase { "DigitsInHebrew", "\xd7\x90\xd7\x91 12", D::fromText, true, { 1, 1, 1, 2, 2 } },
                       LevelsCase { "NoStrongLetter", "12 -", D::fromText, false, { 0, 0, 0, 0 } },
                       // A later line of a right-to-left paragraph stays right to left, and the
                       // spaces that end a line take the paragraph's level.
                       LevelsCase { "LatinInARightToLeftParagraph", "ab ", D::rightToLeft, true, { 2, 2, 1 } },
                       LevelsCase { "TrailingSpaceAfterHebrew", "\xd7\x90 ", D::leftToRight, false, { 1, 0 } }),
    [] (const auto& test) { return t618test::testNameOf (test.param.label); });

// Both lists have one entry per run: runLevels in reading order, and order naming, from left to
// right on the screen, the index of the run drawn there.
struct OrderCase
{
    const char* label;
    std::vector<juce::uint8> runLevels;
    std::vector<int> order;
};

void PrintTo (const OrderCase& c, std::ostream* out)
{
    *out << c.label;
}

class RunOrder : public ::testing::TestWithParam<OrderCase>
{
};

TEST_P (RunOrder, ReversesEachSequenceAtALevelAndAboveFromTheHighestDown)
{
    EXPECT_EQ (BidiLevels::visualOrder (GetParam().runLevels), GetParam().order);
}

// TwoNumberRunsInHebrew, traced: runs 0 1 2 3 4 have levels 1 1 2 2 1. Reversing the stretch at
// level 2 gives 0 1 3 2 4, then reversing everything at level 1 and above gives 4 2 3 1 0, so the
// two number runs are back in reading order.
INSTANTIATE_TEST_SUITE_P (
    Runs, RunOrder,
    ::testing::Values (OrderCase { "None", {}, {} }, OrderCase { "LeftToRight", { 0, 0 }, { 0, 1 } },
                       OrderCase { "OneRunRightToLeftInLatin", { 0, 1, 0 }, { 0, 1, 2 } },
                       OrderCase { "TwoRunsRightToLeftInLatin", { 0, 1, 1, 0 }, { 0, 2, 1, 3 } },
                       OrderCase { "DigitsInHebrew", { 1, 2, 1 }, { 2, 1, 0 } },
                       OrderCase { "TwoNumberRunsInHebrew", { 1, 1, 2, 2, 1 }, { 4, 2, 3, 1, 0 } }),
    [] (const auto& test) { return t618test::testNameOf (test.param.label); });
} // namespace
