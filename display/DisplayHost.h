#pragma once

#include <juce_core/juce_core.h>

namespace t618::gui
{
/** What the EQ display's parts ask of the display that holds them. */
class DisplayHost
{
public:
    virtual ~DisplayHost() = default;

    /** The bands were edited: read them again, with their curves, dots and card. */
    virtual void refreshCurve() = 0;
    /** What the curves and the overlay single out changed (the hovered or dragged
        band, the card's band, the selection, the solo, a colour): both drawn again. */
    virtual void focusChanged() = 0;
    /** Something only the overlay shows changed. */
    virtual void overlayChanged() = 0;
    /** A new display range, shared with every display. */
    virtual void setRange (float db) = 0;
    /** A short hint over the plot. */
    virtual void showHint (const juce::String& text) = 0;
    /** A shared setting was written here: the display takes it at once. */
    virtual void syncSharedSettings() = 0;
};
} // namespace t618::gui
