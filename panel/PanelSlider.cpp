/*
 * A slider that accepts the mouse only within a chosen shape, takes up its step late and moves by
 * visible text changes on the arrow keys. Hit areas are stored as proportions and turned into
 * pixels at each test, so they follow a resize. The public step is merely a wish until applyStep
 * makes it the interval, which happens when a value is snapped or an arrow key is pressed. Arrow
 * presses go from keyPressed through shownStepFrom to UserChange.
 */
#include "panel/PanelSlider.h"

#include "panel/HitCurves.h"
#include "panel/UserChange.h"

#include <cmath>

namespace t618::gui
{
namespace
{
constexpr float containsTolerance = 1.0f;
constexpr float strokeAccuracy = 1.0f;
// A slider without an interval steps by this share of its range; and however fine
// its interval, one arrow press walks at most this many intervals to a new text.
constexpr double fallbackStepsPerRange = 100.0;
constexpr int maxIntervalsPerArrow = 10000;

// Zero means the key isn't an unmodified arrow, and keyPressed then leaves it to the base class.
int arrowDirection (const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return 0;
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        return 1;
    if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        return -1;
    return 0;
}
} // namespace

PanelSlider::PanelSlider()
{
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
}

bool PanelSlider::inLabelRect (float x, float y)
{
    // labelRect holds x, y, width and height as shares of the size: 0.25, 0.8, 0.5, 0.2 in a 100 x
    // 100 slider covers x 25 to 75 and y 80 to 100, far edges excluded.
    const float w = (float) getWidth(), h = (float) getHeight();
    labelRectPixels = { labelRect[0] * w, labelRect[1] * h, labelRect[2] * w, labelRect[3] * h };
    const auto& r = labelRectPixels;
    return x >= r[0] && y >= r[1] && x < r[0] + r[2] && y < r[1] + r[3];
}

bool PanelSlider::hitTest (int xi, int yi)
{
    const int wi = getWidth(), hi = getHeight();
    const float w = (float) wi, h = (float) hi, x = (float) xi, y = (float) yi;

    if (hitShape == circle)
    {
        // The centre is in half sizes, so (1, 1) is the middle. At 100 x 120 with a radius factor
        // of 1 the radius is 50, half the shorter side.
        const float cx = w * 0.5f * circleCentre.x, cy = h * 0.5f * circleCentre.y;
        const float r = (float) juce::jmin (wi / 2, hi / 2) * circleRadius;
        const double dx = (double) x - (double) cx, dy = (double) y - (double) cy;
        if ((double) r * (double) r >= dx * dx + dy * dy)
            return true;
        return inLabelRect (x, y);
    }
    if (hitShape == curve)
    {
        // Stored here as well, because a hit on the curve returns before inLabelRect would update
        // it.
        labelRectPixels = { labelRect[0] * w, labelRect[1] * h, labelRect[2] * w, labelRect[3] * h };
        juce::Path path;
        // An index out of range leaves the path empty, so just the label can be hit.
        if (curveIndex >= 0 && curveIndex < HitCurves::numCurves)
        {
            const auto& c = HitCurves::curves[curveIndex];
            path.startNewSubPath (c.start.x * w, c.start.y * h);
            path.cubicTo (c.control1.x * w, c.control1.y * h, c.control2.x * w, c.control2.y * h, c.end.x * w,
                          c.end.y * h);
        }
        // The open curve is widened into a band of fixed pixel thickness, which doesn't scale with
        // the slider.
        juce::Path outline;
        juce::PathStrokeType (HitCurves::strokeThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath (outline, path, {}, strokeAccuracy);
        if (outline.contains (x, y, containsTolerance))
            return true;
        return inLabelRect (x, y);
    }
    if (hitShape == subRect)
    {
        const float left = hitRect[0] * w, top = hitRect[1] * h;
        return x >= left && y >= top && x < hitRect[2] * w + left && y < hitRect[3] * h + top;
    }
    return true;
}

void PanelSlider::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);
}

void PanelSlider::applyStep()
{
    // The range is set again only on a real difference, so calling this on every snap is cheap.
    // noStep keeps the existing interval.
    if (step != noStep && getInterval() != (double) step)
        setRange (getMinimum(), getMaximum(), (double) step);
}

double PanelSlider::snapValue (double attemptedValue, DragMode)
{
    // A NaN or infinite attempt falls back to the current value instead of entering the slider.
    if (! std::isfinite (attemptedValue))
        return getValue();
    applyStep();
    return attemptedValue;
}

bool PanelSlider::keyPressed (const juce::KeyPress& key)
{
    const int direction = arrowDirection (key);
    if (direction == 0)
        return juce::Slider::keyPressed (key);
    UserChange::setValue (*this, shownStepFrom (getValue(), direction));
    return true;
}

void PanelSlider::focusGained (FocusChangeType cause)
{
    juce::Slider::focusGained (cause);
    if (onFocusGained)
        onFocusGained (cause);
}

// Walks interval by interval until the displayed text changes, so each press shows. With an
// interval of 0.01 and one decimal shown, going up from 3.02 the text turns to 3.1 near 3.05, and
// 3.1 itself is returned.
double PanelSlider::shownStepFrom (double value, int direction)
{
    applyStep();
    const double low = getMinimum(), high = getMaximum();
    const double interval = getInterval() > 0.0 ? getInterval() : (high - low) / fallbackStepsPerRange;
    const auto shown = getTextFromValue (value);
    double v = value;
    for (int i = 0; i < maxIntervalsPerArrow; ++i)
    {
        // At an end of the range the clamped value stops moving, which ends the walk.
        const double next = juce::jlimit (low, high, v + (double) direction * interval);
        if (next == v)
            break;
        v = next;
        const auto text = getTextFromValue (v);
        if (text == shown)
            continue;
        const double named = getValueFromText (text);
        // The value read back from the text is used only if it lies beyond the start in the
        // pressed direction, is in range and shows the same text. Otherwise the walked value
        // stands.
        if (std::isfinite (named) && (named - value) * (double) direction > 0.0 && named >= low && named <= high
            && getTextFromValue (named) == text)
            return named;
        return v;
    }
    return v;
}
} // namespace t618::gui
