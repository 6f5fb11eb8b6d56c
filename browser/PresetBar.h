#pragma once

#include "core/PresetTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace t618::gui
{
/** The preset bar above the control panel: the loaded preset's name between a
    previous and a next arrow, a dot when the settings differ from the preset, and
    " (deleted)" when the loaded preset's file is gone (checked once a second). */
class PresetBar : public juce::Component, public juce::Timer
{
public:
    explicit PresetBar (core::PresetTarget& presetTarget);

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    void setPresetName (const juce::String& name);
    void setModified (bool isModified);

    std::function<void (int)> onStep;
    std::function<void()> onToggleBrowser;

    const juce::String& getPresetName() const { return presetName; }
    bool isModified() const { return modified; }
    bool isFileMissing() const { return fileMissing; }
    juce::Rectangle<int> getLeftArrowBox() const { return leftArrowBox; }
    juce::Rectangle<int> getNameBox() const { return nameBox; }
    juce::Rectangle<int> getRightArrowBox() const { return rightArrowBox; }
    /** Where the changed dot is drawn (empty when it is not). */
    juce::Rectangle<float> getDotBounds() const;

    static constexpr int timerPeriodMs = 1000;
    /** Bar height in bar units. */
    static constexpr float heightUnits = 21.0f;

private:
    float unit() const { return (float) getHeight() / heightUnits; }
    juce::String getShownText() const;
    juce::Font getNameFont() const;
    juce::Rectangle<int> getTextArea() const;
    void paintArrowBox (juce::Graphics& g, juce::Rectangle<int> box, bool pointsLeft);

    core::PresetTarget& presetTarget;
    juce::String presetName { "INIT" };
    bool modified = false;
    bool fileMissing = false;
    juce::Rectangle<int> leftArrowBox, nameBox, rightArrowBox;
};
} // namespace t618::gui
