// A preset name in a script Inter lacks is drawn with the system's faces in the
// preset bar and the help line: no glyph is a box.

#include "common/DrawnGlyphs.h"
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
    const auto before = t618test::countGlyphs (t618test::paintNotingGlyphs (editor));

    const auto name = GetParam().text();
    editor.getBar().setPresetName (name); // as a load shows it
    editor.getHelpLine().showStatus ("Preset " + name + " saved.", 4000);

    juce::Image image;
    const auto after = t618test::countGlyphs (t618test::paintNotingGlyphs (editor, &image));
    EXPECT_EQ (after.boxes, 0);
    EXPECT_GE (after.inked - before.inked,
               2 * t618test::visibleCharacters (name) - (int) juce::String ("INIT").length())
        << "the bar and the help line show the name";
    t618test::keepImageIfAsked (image, juce::String (GetParam().label) + "-window");
}

INSTANTIATE_TEST_SUITE_P (Scripts, ScriptNameInTheWindow, ::testing::ValuesIn (t618test::namesInOtherScripts()),
                          [] (const auto& test) { return t618test::testNameOf (test.param.label); });
} // namespace
