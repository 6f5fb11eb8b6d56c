/*
 * Resolves the bidirectional levels of one line with FriBidi and turns levels of whole runs into a
 * drawing order. The constructor sets one uniform level first and overwrites it only after both
 * FriBidi steps have succeeded, so a failure leaves usable values. visualOrder keeps no state and
 * takes one level per run, where getLevels gives one per character.
 */
#include "look/BidiLevels.h"

#include <fribidi.h>

#include <algorithm>
#include <numeric>

namespace t618::gui
{
BidiLevels::BidiLevels (const std::vector<juce::juce_wchar>& text, Direction direction)
    : levels (text.size(), direction == Direction::rightToLeft ? 1 : 0),
      rightToLeft (direction == Direction::rightToLeft)
{
    if (text.empty())
        return;

    // The text is read in place through a cast, which needs both character types to be equally
    // wide.
    static_assert (sizeof (juce::juce_wchar) == sizeof (FriBidiChar));
    const auto* chars = reinterpret_cast<const FriBidiChar*> (text.data());
    const auto length = (FriBidiStrIndex) text.size();
    std::vector<FriBidiCharType> types (text.size());
    std::vector<FriBidiBracketType> brackets (text.size());
    std::vector<FriBidiLevel> resolved (text.size());
    fribidi_get_bidi_types (chars, length, types.data());
    fribidi_get_bracket_types (chars, length, types.data(), brackets.data());

    // FRIBIDI_PAR_ON lets the text decide. The next call writes the direction it settled on back
    // into base, which the line step and rightToLeft then use.
    FriBidiParType base = direction == Direction::leftToRight   ? FRIBIDI_PAR_LTR
                          : direction == Direction::rightToLeft ? FRIBIDI_PAR_RTL
                                                                : FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex (types.data(), brackets.data(), length, &base, resolved.data()) == 0)
        return; // out of memory: left to right, unordered
    // The line is the paragraph: this resets the levels of its trailing spaces.
    if (fribidi_reorder_line (FRIBIDI_FLAGS_DEFAULT, types.data(), length, 0, base, resolved.data(), nullptr, nullptr)
        == 0)
        return;

    rightToLeft = FRIBIDI_IS_RTL (base);
    std::transform (resolved.begin(), resolved.end(), levels.begin(), [] (FriBidiLevel l) { return (juce::uint8) l; });
}

std::vector<int> BidiLevels::visualOrder (const std::vector<juce::uint8>& runLevels)
{
    std::vector<int> order (runLevels.size());
    std::iota (order.begin(), order.end(), 0);
    if (runLevels.empty())
        return order;

    const auto highest = *std::max_element (runLevels.begin(), runLevels.end());
    auto lowestOdd = *std::min_element (runLevels.begin(), runLevels.end());
    // Rounds an even minimum up to the next odd level. For levels 0, 1, 2 the passes are 2 and 1:
    // the first reverses a single run, the second the last two, giving 0, 2, 1. When every level
    // is 0 no pass runs.
    lowestOdd |= 1;
    for (int level = highest; level >= lowestOdd; --level)
    {
        for (size_t i = 0; i < order.size();)
        {
            // Earlier passes have moved runs, so levels are looked up through order, not by
            // position.
            if (runLevels[(size_t) order[i]] < level)
            {
                ++i;
                continue;
            }
            auto end = i;
            while (end < order.size() && runLevels[(size_t) order[end]] >= level)
                ++end;
            std::reverse (order.begin() + (std::ptrdiff_t) i, order.begin() + (std::ptrdiff_t) end);
            i = end;
        }
    }
    return order;
}
} // namespace t618::gui
