/*
 * Fills a resizable window with one panel and installs a shared look both on the window and as the
 * framework's default.
 */
#include "editor/PanelEditor.h"

#include "core/PluginProcessor.h"

#include <cmath>

namespace t618::gui
{
PanelEditor::PanelEditor (core::PluginProcessor& p)
    : juce::AudioProcessorEditor (p), lookAndFeel (T618FontLookAndFeel::getShared()), panel (p)
{
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    setLookAndFeel (lookAndFeel.get());
    addAndMakeVisible (panel);

    setResizable (true, false);
    // The smallest height, 689 * 0.75 = 516.75, rounds to 517, so sizes run from 279 x 517 to 744
    // x 1378.
    setResizeLimits (
        (int) std::lround (referenceWidth * smallestScale), (int) std::lround (referenceHeight * smallestScale),
        (int) std::lround (referenceWidth * largestScale), (int) std::lround (referenceHeight * largestScale));
    if (auto* limits = getConstrainer())
        limits->setFixedAspectRatio ((double) referenceWidth / (double) referenceHeight);
    // Triggers resized() at once, which gives the panel its first bounds.
    setSize (referenceWidth, referenceHeight);
}

PanelEditor::~PanelEditor()
{
    // The base component outlives the lookAndFeel member, so it must let go of the look first.
    setLookAndFeel (nullptr);
    // The last editor of the process hands the default look back to the framework.
    if (lookAndFeel.use_count() == 1 && &juce::LookAndFeel::getDefaultLookAndFeel() == lookAndFeel.get())
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

void PanelEditor::resized()
{
    panel.setBounds (getLocalBounds());
}
} // namespace t618::gui
