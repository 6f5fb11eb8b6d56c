#pragma once

#include "core/WindowChains.h"

#include <array>

// Section switch-out: Ctrl+Alt over a section's controls takes the section out of
// both chains until the keys are released. A section is named by the ids of up
// to three controls; one of fewer controls repeats its control.
namespace t618::gui::SwitchOutSections
{
inline constexpr int controlsPerSection = 3;
inline constexpr int numSections = 11;
inline constexpr int numSwitchableControls = 21;

using Section = std::array<const juce::String*, controlsPerSection>;

/** The sections in the order they are switched out and back in: low-pass, HB,
    HMB, LMB, LB, high-pass, low shelf, high shelf, tremor gain, mix, voicing. */
const std::array<Section, numSections>& sections();

/** Every control of the sections once, in section order. */
const std::array<const juce::String*, numSwitchableControls>& switchableControls();

/** Whether the main chain runs the section of a control (true for a control
    without a section). */
bool isSectionEngaged (const core::WindowChains& chains, const juce::String& id);
} // namespace t618::gui::SwitchOutSections
