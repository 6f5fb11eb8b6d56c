#pragma once

#include "core/HelpSource.h"

namespace t618::gui
{
/** Every text the help line can show: the fixed texts, the hunting line, and the
    control help of every topic over sweeps of each parameter and seeded random
    mixes of all of them; each distinct text once, none empty. */
juce::StringArray collectAllHelpTexts (const core::HelpSource& source);

/** The values a parameter's help is sampled at: both states of a switch, every
    step of a coarse stepped range, else nine even positions (and 0 inside the range). */
juce::Array<float> helpCandidateValues (const juce::RangedAudioParameter& parameter);
} // namespace t618::gui
