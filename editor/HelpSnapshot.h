#pragma once

#include "core/HelpSource.h"
#include "panel/ControlHelp.h"

#include <array>

namespace t618::gui
{
/** Everything the control help texts are written from, as the instance holds it
    now: every parameter's value by its index in the parameter table, and the two
    window entries that are switches (the meter mode and the wide layout, 1 when
    their EXTRA entry holds 2). Reading it takes the state lock only for the two
    entries and allocates nothing. */
struct HelpInputs
{
    std::array<float, param::count> values {};
    float meterModePeak = 0.0f, wideLayout = 0.0f;

    /** Equal when every value is (a value that is not a number never is). */
    bool operator== (const HelpInputs& other) const noexcept;
    bool operator!= (const HelpInputs& other) const noexcept { return ! (*this == other); }
};

HelpInputs readHelpInputs (const core::HelpSource& source);

/** Clears values and fills it with every value the control help texts read: each
    parameter with a help topic and each band's on switch (switches as 1 or 0, band
    shapes as the chain plays them), and the two window entries. */
void collectHelpValues (const HelpInputs& inputs, HelpValues& values);
void collectHelpValues (const core::HelpSource& source, HelpValues& values);
} // namespace t618::gui
