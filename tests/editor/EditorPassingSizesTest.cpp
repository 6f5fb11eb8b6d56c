// A host that follows the track selection opens and closes the window quickly, and
// while it attaches the window it passes a small size of its own before the real
// one. Only the sizes the user makes are stored: a passing size never becomes the
// size every later window opens at.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "common/ReferenceSizes.h"

using namespace t618;
using t618test::FakeMachine;
using t618test::OpenEditor;
using t618test::referenceHeight;
using t618test::wideWidth;

namespace
{
constexpr int passingWidth = 546, passingHeight = 344; // the smallest wide window

void runStateTicks (gui::PluginEditor& editor, FakeMachine& machine, int ticks)
{
    for (int i = 0; i < ticks; ++i)
    {
        machine.advance (gui::PluginEditor::statePeriodMs);
        editor.timerCallback (gui::PluginEditor::stateTimer);
    }
}
} // namespace

TEST (EditorPassingSizes, ASizeTheHostPassesWhileAttachingIsNotStored)
{
    FakeMachine machine;
    machine.vst3 = true;
    OpenEditor e (machine);
    t618test::storeWindow (e, wideWidth, referenceHeight, 2);

    for (int cycle = 1; cycle <= 8; ++cycle)
    {
        auto& editor = e.open();
        ASSERT_EQ (editor.getHeight(), referenceHeight) << "opened at a stored passing size in cycle " << cycle;
        ASSERT_EQ (editor.getWidth(), wideWidth);
        editor.setSize (passingWidth, passingHeight); // the host's frame, not laid out yet
        runStateTicks (editor, machine, 3);           // closed within a few hundred milliseconds
        e.close();
        ASSERT_EQ (e.extra (ids::wHeight), juce::String (referenceHeight)) << "cycle " << cycle;
    }
}

TEST (EditorPassingSizes, ASizeTheUserDragsIsStillStored)
{
    FakeMachine machine;
    machine.vst3 = true;
    OpenEditor e (machine);
    t618test::storeWindow (e, wideWidth, referenceHeight, 2);
    auto& editor = e.open();

    machine.mouseDown = true; // the host window's frame, dragged
    editor.setSize (951, 600);
    machine.mouseDown = false;
    runStateTicks (editor, machine, 2);
    e.close();

    EXPECT_EQ (e.extra (ids::wHeight), "600");
    EXPECT_EQ (e.open().getHeight(), 600);
}
