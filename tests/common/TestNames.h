#pragma once

// Names of parameterised test cases that say the case and stay the same from build
// to build: ctest lists the tests by these names (tests/CMakeLists.txt discovers
// them without the printed parameter values, which may hold addresses).

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace t618test
{
/** A text as a test name: letters and digits kept, a sign before a digit as "minus"
    or "plus", a point between digits as "p", and any other run as one "_". */
inline std::string testNameOf (const std::string& text)
{
    const auto isDigit = [] (char c) { return std::isdigit ((unsigned char) c) != 0; };
    std::string name;
    bool gap = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        const bool digitNext = i + 1 < text.size() && isDigit (text[i + 1]);
        std::string piece;
        if (std::isalnum ((unsigned char) c))
            piece = c;
        else if (c == '-' && digitNext)
            piece = "minus";
        else if (c == '+' && digitNext)
            piece = "plus";
        else if (c == '.' && digitNext && ! name.empty() && isDigit (name.back()) && ! gap)
            piece = "p";

        if (piece.empty())
        {
            gap = true;
            continue;
        }
        if (! name.empty() && (gap || piece == "minus" || piece == "plus"))
            name += '_';
        name += piece;
        gap = false;
    }
    return name;
}

/** A name generator for INSTANTIATE_TEST_SUITE_P: the case as gtest prints it
    (its PrintTo or operator<<), as a test name. */
struct PrintedName
{
    template <typename Param>
    std::string operator() (const ::testing::TestParamInfo<Param>& info) const
    {
        return testNameOf (::testing::PrintToString (info.param));
    }
};
} // namespace t618test
