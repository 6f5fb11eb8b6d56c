#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace t618::gui
{
/** The switch of the panel and of the editor's compare buttons: a toggle button
    whose clickable area is a part of its bounds given as fractions. Its picture
    comes from the look-and-feel its owner assigns. */
class SwitchButton : public juce::ToggleButton
{
public:
    SwitchButton() = default;
    ~SwitchButton() override = default;

    /** x and y take clicks from their fraction on, inclusive, up to x + w and
        y + h, exclusive; every product is a fraction of the current size. */
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

    /** x, y, w, h as fractions of the width (x, w) and height (y, h). */
    std::array<float, 4> hitFractions { 0.0f, 0.0f, 1.0f, 1.0f };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwitchButton)
};
} // namespace t618::gui
