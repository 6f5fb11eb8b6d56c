/*
 * Maps the roles of the browser's and preset bar's drawing to positions in the shared palette,
 * looking each colour up when asked so that no copy is kept here.
 */
#pragma once

#include "look/ColourPalette.h"

namespace t618::gui::browserColours
{
// The shared palette's entries the browser and the preset bar draw with.
constexpr int panelFill = 3;
constexpr int browserFill = 4;
constexpr int field = 5;
constexpr int button = 7;
constexpr int nameBoxFill = 8;
constexpr int fieldTint = 10;
constexpr int arrowBoxFill = 13;
constexpr int buttonOn = 14;
constexpr int black = 15;
constexpr int text = 21;
constexpr int dimText = 22;
constexpr int hint = 24;
constexpr int brightText = 25;
constexpr int arrow = 26;
constexpr int fixedName = 31;
constexpr int accent = 44;
constexpr int caret = 46;
constexpr int selection = 49;
constexpr int dropTarget = 50;
constexpr int outline = 65;
constexpr int arrowBoxOutline = 69;

// Expects one of the constants above; a negative index would turn into a huge subscript in the
// cast.
inline juce::Colour get (int index)
{
    return ColourPalette::get()[(size_t) index];
}
} // namespace t618::gui::browserColours
