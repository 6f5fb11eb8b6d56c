/*
 * Binds the button to its parameter and changes the overlay only when the hammer value moves.
 */
#include "editor/HighPassPositionSwitch.h"

#include "model/Identifiers.h"

namespace t618::gui
{
HighPassPositionSwitch::HighPassPositionSwitch (const FrameParameters& parameters)
    : attachment (parameters.parameter (param::hpfPosition), parameters.changes, button)
{
    button.setName (ids::hpfPosBtn);
}

void HighPassPositionSwitch::followHammer (float hammer)
{
    // Starting from -1 makes a first value of 0 or 1 count as a change.
    if (hammer != (float) lastHammerValue)
    {
        look.setHoldShown (hammer == 0.0f);
        button.repaint();
        lastHammerValue = (int) hammer;
    }
}
} // namespace t618::gui
