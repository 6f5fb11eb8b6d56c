#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace t618::gui
{
/** The bidirectional algorithm's levels of one line of text (FriBidi): even levels
    run left to right, odd ones right to left. Digits in a Hebrew name stay left to
    right inside it; the spaces that end a line take the paragraph's level. */
class BidiLevels
{
public:
    enum class Direction
    {
        fromText, // the first strong letter's, left to right when there is none
        leftToRight,
        rightToLeft
    };

    BidiLevels (const std::vector<juce::juce_wchar>& text, Direction direction);

    bool isRightToLeft() const noexcept { return rightToLeft; }
    /** One level per character. */
    const std::vector<juce::uint8>& getLevels() const noexcept { return levels; }

    /** The order, left to right, in which runs of text with these levels are drawn:
        each maximal sequence of runs at a level or above is reversed, from the
        highest level down to the lowest odd one. */
    static std::vector<int> visualOrder (const std::vector<juce::uint8>& runLevels);

private:
    std::vector<juce::uint8> levels;
    bool rightToLeft = false;
};
} // namespace t618::gui
