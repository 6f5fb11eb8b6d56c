#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace t618::gui
{
/** The one process-wide table of the GUI's colours, filled on first use and
    only read after that. Users copy an entry by index; the entries the look
    layer draws with have names below. */
class ColourPalette
{
public:
    static constexpr int numColours = 77;
    using Table = std::array<juce::Colour, numColours>;

    // Entries by role.
    static constexpr int aboutPanel = 4;
    static constexpr int menuBackground = 6;
    static constexpr int text = 21;
    static constexpr int dimText = 22;
    static constexpr int disabledText = 23;
    static constexpr int accent = 44;
    static constexpr int link = 47;
    static constexpr int menuHighlight = 52;
    static constexpr int outline = 65;
    static constexpr int separator = 66;

    /** The filled table; the first call in the process fills it. */
    static const Table& get();
};

/** Writes every entry of the table in index order; a derived entry reads only
    entries of lower index. */
void fillColourPalette (ColourPalette::Table& table);
} // namespace t618::gui
