#pragma once

#include "core/PluginProcessor.h"
#include "panel/ControlHelp.h"

namespace t618::gui
{
/** The parameter's plain value, 0 when there is no such parameter. */
float readParameterValue (core::PluginProcessor& processor, const juce::String& id);

/** A switch: a parameter's value of at least one half, or an EXTRA entry holding 2
    (the peak readout, the wide layout). */
bool readParameterFlag (core::PluginProcessor& processor, const juce::String& id);

/** Clears values and fills it with every value the control help texts read. */
void collectHelpValues (core::PluginProcessor& processor, HelpValues& values);
} // namespace t618::gui
