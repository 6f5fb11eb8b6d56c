#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace t618::gui
{
/** The panel's slider: it takes clicks only where its artwork is (a circle,
    a band along a curve, or a sub-rectangle, plus the value label's box) and
    can force a step onto its range while it is dragged. Its picture comes
    from its look-and-feel. */
class PanelSlider : public juce::Slider
{
public:
    // Hit shapes.
    static constexpr int wholeRect = 0;
    static constexpr int subRect = 1;
    static constexpr int circle = 2;
    static constexpr int curve = 4;
    static constexpr float noStep = -1.0f;

    /** A press takes the keyboard focus, so the arrow keys move the control pressed
        last; Tab passes over its value label, which only its own click opens. */
    PanelSlider();
    ~PanelSlider() override = default;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    /** Forces the step onto the range when one is set. A non-finite value (typed
        as "nan" or "inf") is refused: the slider keeps its value. */
    double snapValue (double attemptedValue, DragMode dragMode) override;
    /** An arrow key without modifiers moves the slider one step of the value it
        shows (up and right up, down and left down), each press a host gesture of
        its own: a press always shows, where a step of the parameter's own
        resolution (0.01 dB, 1 Hz) may not. */
    bool keyPressed (const juce::KeyPress& key) override;
    /** The value one shown step from the given one, in a direction (+1 or -1): the
        nearest whose text differs, landing where that text reads back as itself
        (0.1 dB rather than the 0.05 dB at which the text turns); within the range
        and on the step when one is set. */
    double shownStepFrom (double value, int direction);
    void focusGained (FocusChangeType cause) override;

    /** Told each time the slider takes the keyboard focus, with how it came by it: a
        press, Tab, or handed to it directly (as the framework hands the keys back to
        the component that last held them when the window regains the server's focus). */
    std::function<void (FocusChangeType)> onFocusGained;

    int curveIndex = 0;
    juce::Point<float> circleCentre { 1.0f, 1.0f };
    float circleRadius = 1.0f;
    int hitShape = wholeRect;
    std::array<float, 4> hitRect { 0.0f, 0.0f, 1.0f, 1.0f };
    std::array<float, 4> labelRectPixels { 0.0f, 0.0f, 0.0f, 0.0f };
    std::array<float, 4> labelRect { 0.1f, 0.8f, 0.8f, 0.2f };
    float step = noStep;

private:
    bool inLabelRect (float x, float y);
    void applyStep();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelSlider)
};
} // namespace t618::gui
