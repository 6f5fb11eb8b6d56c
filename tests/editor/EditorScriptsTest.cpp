// A preset name in a script Inter lacks is drawn with the system's faces in the
// preset bar and the help line: no glyph is a box.

#include "common/DrawnGlyphs.h"
#include "common/ShapedGlyphs.h"
#include "common/TestNames.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace t618;
using t618test::FakeMachine;
using t618test::OpenEditor;
using t618test::ScriptName;

namespace
{
class ScriptNameInTheWindow : public ::testing::TestWithParam<ScriptName>
{
};

TEST_P (ScriptNameInTheWindow, PresetBarAndHelpLineDrawEveryCharacter)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    // A count of the window before the name is set, so that the check below sees only what the
    // name adds.
    const auto before = t618test::countGlyphs (t618test::paintNotingGlyphs (editor));

    const auto name = GetParam().text();
    editor.getBar().setPresetName (name); // as a load shows it
    editor.getHelpLine().showStatus ("Preset " + name + " saved.", 4000);

    juce::Image image;
    const auto after = t618test::countGlyphs (t618test::paintNotingGlyphs (editor, &image));
    EXPECT_EQ (after.boxes, 0);
    // The name is drawn twice and replaces INIT in the bar, which takes four glyphs away. A name
    // with at least 5 inked glyphs must add 2 x 5 - 4 = 6 or more; the words around it in the
    // status only raise the count.
    EXPECT_GE (after.inked - before.inked,
               2 * t618test::shapedInkAtLeast (GetParam()) - (int) juce::String ("INIT").length())
        << "the bar and the help line show the name";
    t618test::keepImageIfAsked (image, juce::String (GetParam().label) + "-window");
}

// GoogleTest allows only letters, digits and underscores in these names, so the label goes through
// testNameOf.
INSTANTIATE_TEST_SUITE_P (Scripts, ScriptNameInTheWindow, ::testing::ValuesIn (t618test::namesInOtherScripts()),
                          [] (const auto& test) { return t618test::testNameOf (test.param.label); });

TEST (ShapedNameInTheWindow, PresetBarAndHelpLineDrawAnArabicNameJoined)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    const auto name = juce::String::fromUTF8 ("\xd8\xa8\xd9\x8a\xd8\xa7\xd9\x86\xd9\x88 "
                                              "\xd8\xaf\xd8\xa7\xd9\x81\xd8\xa6"); // بيانو دافئ
    // An empty shape would leave nothing to look for in the count below.
    ASSERT_FALSE (t618test::shapedGlyphsOf (name).empty());
    editor.getBar().setPresetName (name);
    editor.getHelpLine().showStatus ("Preset " + name + " saved.", 4000);
    EXPECT_EQ (t618test::timesDrawnShaped (t618test::paintNotingGlyphs (editor), name), 2);
}

class ShapedStatus : public ::testing::TestWithParam<ScriptName>
{
};

TEST_P (ShapedStatus, WhatTheBrowserMeasuresAsFittingIsDrawnWhole)
{
    // A status naming more and more presets: the help line says it fits exactly
    // when it is drawn without "..." (the browser picks its messages by that).
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    auto& line = editor.getHelpLine();
    // The dots are shaped behind an Arabic letter, so they come from the same kind of run as a
    // name; the first glyph is taken for the dot's.
    const auto dot = t618test::shapedGlyphsOf (juce::String::fromUTF8 ("\xd8\xa8...")).front();
    const auto drawsDots = [&]
    {
        // A glyph number has a meaning only within its own font, so a hit counts only if drawn
        // with this kind of typeface.
        for (const auto& d : t618test::paintNotingGlyphs (editor))
            if (d.glyph == dot && dynamic_cast<gui::GlyphIndexTypeface*> (d.typeface.get()) != nullptr)
                return true;
        return false;
    };

    auto text = juce::String ("Moved");
    int fitting = 0;
    constexpr int mostNames = 240;
    for (int names = 1; names <= mostNames; ++names)
    {
        text << " " << GetParam().text();
        line.showStatus (text, 4000);
        const auto fits = line.fits (text, (float) editor.getHeight());
        // The first text that does not fit is compared too, before the loop ends, so both answers
        // of fits() are checked.
        EXPECT_EQ (fits, ! drawsDots()) << names << " names";
        if (! fits)
            break;
        ++fitting;
    }
    EXPECT_GT (fitting, 2) << "a few names fit";
    // Reaching the limit would mean that no text was ever cut, and the case with dots would be
    // unchecked.
    EXPECT_LT (fitting, mostNames) << "not all";
}

INSTANTIATE_TEST_SUITE_P (Names, ShapedStatus, ::testing::ValuesIn (t618test::namesThatNeedShaping()),
                          [] (const auto& test) { return t618test::testNameOf (test.param.label); });
} // namespace
