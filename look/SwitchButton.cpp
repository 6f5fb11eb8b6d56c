/*
 * Limits a toggle button's clickable area to a rectangle given as fractions of its size; painting
 * is left to the base class.
 */
#include "look/SwitchButton.h"

namespace t618::gui
{
bool SwitchButton::hitTest (int x, int y)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float px = (float) x, py = (float) y;
    const float left = hitFractions[0] * w, top = hitFractions[1] * h;
    return px >= left && py >= top && px < left + hitFractions[2] * w && py < top + hitFractions[3] * h;
}

void SwitchButton::paint (juce::Graphics& g)
{
    juce::ToggleButton::paint (g);
}
} // namespace t618::gui
