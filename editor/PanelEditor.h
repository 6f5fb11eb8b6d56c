#pragma once

#include "editor/look/T618FontLookAndFeel.h"
#include "panel/PluginGUI.h"

#include <memory>

namespace t618::gui
{
/** The plug-in window while the editor shell is still to come: the knob panel
    alone, at its reference size of 372 x 689, which the host may scale between
    three quarters and twice that size, keeping the panel's proportions. */
class PanelEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int referenceWidth = PanelLayout::designWidth / 2;
    static constexpr int referenceHeight = PanelLayout::designHeight / 2;
    static constexpr double smallestScale = 0.75, largestScale = 2.0;

    explicit PanelEditor (core::PluginProcessor& processor);
    ~PanelEditor() override;

    void resized() override;

    PluginGUI& getPanel() { return panel; }

private:
    // The process's shared look: its typefaces draw the readout's numbers.
    std::shared_ptr<T618FontLookAndFeel> lookAndFeel;
    PluginGUI panel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelEditor)
};
} // namespace t618::gui
