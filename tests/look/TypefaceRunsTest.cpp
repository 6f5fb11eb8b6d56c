// Splitting a text into runs of one typeface each.

#include "look/TypefaceRuns.h"

#include "common/TestNames.h"

#include <gtest/gtest.h>

namespace
{
using t618::gui::TypefaceRuns;
using Run = TypefaceRuns::Run;

// A stand-in for the faces: ASCII is the primary's (0), CJK face 2, anything else face 1.
int fakeFaceFor (juce::juce_wchar c)
{
    if (c < 0x80)
        return 0;
    return c >= 0x3000 && c <= 0x9FFF ? 2 : 1;
}

struct RunCase
{
    const char* label;
    const char* utf8;
    std::vector<Run> runs;
};

class TypefaceRunSplit : public ::testing::TestWithParam<RunCase>
{
};

TEST_P (TypefaceRunSplit, AdjacentCharactersOfOneFaceFormOneRun)
{
    const auto& c = GetParam();
    EXPECT_EQ (TypefaceRuns::split (juce::String::fromUTF8 (c.utf8), fakeFaceFor), c.runs);
}

constexpr int invisible = TypefaceRuns::invisible;

INSTANTIATE_TEST_SUITE_P (
    Table, TypefaceRunSplit,
    ::testing::Values (
        RunCase { "empty", "", {} }, RunCase { "latin only", "Warm Bass", { { 0, 9, 0 } } },
        // "Pad 温暖 Lead": positions count characters, not bytes
        RunCase { "cjk between latin", "Pad \xe6\xb8\xa9\xe6\x9a\x96 Lead", { { 0, 4, 0 }, { 4, 2, 2 }, { 6, 5, 0 } } },
        // "חם温": two fallback faces side by side
        RunCase { "two fallback faces", "\xd7\x97\xd7\x9d\xe6\xb8\xa9", { { 0, 2, 1 }, { 2, 1, 2 } } },
        // "A🎹B": a character beyond the basic plane is one character
        RunCase { "astral emoji",
                  "A\xf0\x9f\x8e\xb9"
                  "B",
                  { { 0, 1, 0 }, { 1, 1, 1 }, { 2, 1, 0 } } },
        // "❤️": the variation selector draws nothing and is never looked up
        RunCase { "variation selector", "\xe2\x9d\xa4\xef\xb8\x8f", { { 0, 1, 1 }, { 1, 1, invisible } } },
        // "a\u200Db": a joiner between primary characters
        RunCase { "joiner",
                  "a\xe2\x80\x8d"
                  "b",
                  { { 0, 1, 0 }, { 1, 1, invisible }, { 2, 1, 0 } } }),
    [] (const auto& test) { return t618test::testNameOf (test.param.label); });

TEST (TypefaceRunSplit, EveryCharacterIsAskedOnceAndInvisibleOnesNever)
{
    std::vector<juce::juce_wchar> asked;
    TypefaceRuns::split (juce::String::fromUTF8 ("ab\xef\xbb\xbf\xd7\x97"),
                         [&asked] (juce::juce_wchar c)
                         {
                             asked.push_back (c);
                             return 0;
                         });
    EXPECT_EQ (asked, (std::vector<juce::juce_wchar> { 'a', 'b', 0x05D7 }));
}
} // namespace
