#pragma once

#include "core/PluginProcessor.h"
#include "panel/ControlHelp.h"

namespace t618::gui
{
/** Clears values and fills it with every value the control help texts read: each
    parameter with a help topic and each band's on switch, by its index in the
    parameter table (switches as 1 or 0, band shapes as the chain plays them), and
    the two window entries that are switches (the meter mode and the wide layout,
    1 when their EXTRA entry holds 2). */
void collectHelpValues (core::PluginProcessor& processor, HelpValues& values);
} // namespace t618::gui
