#pragma once

#include "model/Identifiers.h"
#include "model/ParameterTable.h"
#include "panel/LookTypes.h"
#include "panel/PanelLayout.h"

#include <array>

// Every child of the knob panel, one row each: its name, what it is, its look,
// where it sits and when it is drawn. The panel builds, names, binds, stacks and
// places its children from these rows alone.
namespace t618::gui::PanelControls
{
enum class Kind
{
    slider,        // a knob or fader bound to the parameter it is named after
    steppedSlider, // a band's stepped frequency, over the band's frequency knob; not bound
    button,        // a switch bound to the parameter it is named after
    hiddenButton,  // bound like a switch, but never placed: the panel clicks it from code
    shapeZone,     // a third of a band's shape selector, which it sets; not bound
    meterButton,   // the readout's peak or RMS switch; not bound
    readout,       // the level readout
    light          // the op-amp light, which lets clicks through
};

struct Row
{
    const juce::String* id; // the component name (the parameter id where bound); null for none
    Kind kind;
    int look;                     // a SliderLook or ButtonLook type; noLook for the readout and the light
    PanelLayout::DesignRect rect; // design units; empty for the hidden button
    int paintOrder;               // 1 is drawn lowest
};

inline constexpr int noLook = -1;

/** The name the readout and its two switches share, for the help line. */
inline const juce::String meterName { "kMeter" };

/** One of the three click zones of a band's shape selector, side by side. */
constexpr PanelLayout::DesignRect shapeZone (int band, int zone)
{
    const auto& shape = PanelLayout::bands[band].shape;
    return { shape.x + zone * PanelLayout::shapeZoneWidth, shape.y, PanelLayout::shapeZoneWidth, shape.h };
}

inline constexpr int numRows = 61;

/** The rows in the order the children are built; each row says when it is drawn. */
const std::array<Row, numRows>& rows();

/** Whether a row's control is bound to the parameter it is named after. */
constexpr bool isBound (Kind kind)
{
    return kind == Kind::slider || kind == Kind::button || kind == Kind::hiddenButton;
}

constexpr bool isSlider (Kind kind)
{
    return kind == Kind::slider || kind == Kind::steppedSlider;
}

constexpr bool isButton (Kind kind)
{
    return kind == Kind::button || kind == Kind::hiddenButton || kind == Kind::shapeZone || kind == Kind::meterButton;
}

/** The parameter a bound row's control edits: the table row named by the same id
    object, so no text is compared. */
param::Index boundParameter (const Row& row) noexcept;

/** Looks that one instance serves for all its buttons: the invisible one and the step switches'. */
constexpr bool isSharedLook (int buttonLook)
{
    return buttonLook == ButtonLook::invisible || buttonLook == ButtonLook::stepSwitch;
}
} // namespace t618::gui::PanelControls
