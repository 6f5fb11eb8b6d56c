// The plug-in window while it shows the knob panel alone.

#include "editor/PanelEditor.h"
#include "core/PluginProcessor.h"
#include "editor/look/T618FontLookAndFeel.h"

#include <gtest/gtest.h>

using namespace t618;

// Builds editors on a processor, directly or through its factory, and checks their size, scaling
// limits and the process-wide default look. The processor is declared before its editor, so the
// editor is destroyed first. The default look is shared state, so the last test needs every
// earlier editor to be gone.
TEST (PanelEditor, OpensAtTheReferenceSizeWithThePanelFillingIt)
{
    core::PluginProcessor processor;
    gui::PanelEditor editor (processor);
    EXPECT_EQ (editor.getWidth(), 372);
    EXPECT_EQ (editor.getHeight(), 689);
    EXPECT_EQ (editor.getPanel().getBounds(), editor.getLocalBounds());
    EXPECT_NE (dynamic_cast<gui::T618FontLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr)
        << "the readout's numbers are drawn in the shared typeface";
}

TEST (PanelEditor, TheHostMayScaleItKeepingItsProportions)
{
    core::PluginProcessor processor;
    gui::PanelEditor editor (processor);
    EXPECT_TRUE (editor.isResizable());
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // The limits scale the 372 by 689 reference: 0.75 gives the width 279, and 2 gives 744 by
    // 1378.
    EXPECT_EQ (constrainer->getMinimumWidth(), 279);
    EXPECT_EQ (constrainer->getMaximumWidth(), 744);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1378);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 372.0 / 689.0);

    editor.setSize (744, 1378);
    EXPECT_EQ (editor.getPanel().getBounds(), juce::Rectangle<int> (0, 0, 744, 1378));
    // 557 and 843 are odd, so doubling whole-pixel reference bounds could not give them.
    EXPECT_EQ (editor.getPanel().getBand (0).gain.getBounds(), juce::Rectangle<int> (557, 843, 124, 236));
}

TEST (PanelEditor, TheProcessorShowsThePanelThroughTheFactoryItIsGiven)
{
    core::PluginProcessor processor ([] (core::PluginProcessor& p) -> juce::AudioProcessorEditor*
                                     { return new gui::PanelEditor (p); });
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    EXPECT_NE (dynamic_cast<gui::PanelEditor*> (editor.get()), nullptr);
    // The processor must forget its active editor before the unique_ptr deletes it.
    processor.editorBeingDeleted (editor.get());
}

TEST (PanelEditor, TheLastEditorHandsTheDefaultLookBack)
{
    {
        core::PluginProcessor processor;
        gui::PanelEditor first (processor);
        {
            gui::PanelEditor second (processor);
        }
        // Closing the second editor must not take the look from the first.
        EXPECT_NE (dynamic_cast<gui::T618FontLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    }
    EXPECT_EQ (dynamic_cast<gui::T618FontLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}
