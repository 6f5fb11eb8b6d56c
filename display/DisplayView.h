#pragma once

#include <juce_graphics/juce_graphics.h>

namespace t618::gui
{
class PlotAxes;
class DisplayBands;
class MeasuredCurve;
class DisplaySettings;
class BandEdits;
class PlotPointer;
class BandCardControl;

/** The display's state as its painters read it, and what they make of it. */
struct DisplayView
{
    const PlotAxes& axes;
    const DisplayBands& bands;
    const MeasuredCurve& curve;
    const DisplaySettings& settings;
    const BandEdits& edits;      // the solo
    const PlotPointer& pointer;  // the hovered and dragged bands, the selection, the lit note
    const BandCardControl& card; // the card's band

    /** A band's colour as its dot and curve show it: greyed while the band is off. */
    juce::Colour shownColour (int band) const;
    /** Whether the curves and dots single out a band: hovered, dragged or on the card. */
    bool isEmphasised (int band) const;
    /** The band the piano strip marks: dragged, else hovered, else on the card; or -1. */
    int getMarkedBand() const;
};
} // namespace t618::gui
