#pragma once

#include "core/CompareTarget.h"
#include "core/DisplaySource.h"
#include "core/HelpSource.h"
#include "core/InstanceWindow.h"
#include "core/PanelSource.h"
#include "core/PresetTarget.h"
#include "core/WindowTicks.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace t618::core
{
/** What the plug-in window takes of the instance: the face of each area of the
    window, the window state, and the few values the window shows itself. The
    processor hands out its own; a window test builds one from stand-ins, without a
    processor. Message thread. */
struct EditorParts
{
    /** The framework's editor base is made on it; the window itself only tells the
        host of a change through it and reads its wrapper type. */
    juce::AudioProcessor& processor;
    PanelSource& panel;
    DisplaySource& display;
    PresetTarget& presets;
    const HelpSource& help;
    CompareTarget& compare;
    InstanceWindow& window;
    WindowTicks& ticks;
    /** The measured EQ curve's magnitudes, and a count that moves with each measurement. */
    std::function<std::vector<double>()> curve;
    std::function<juce::uint32()> curveVersion;
    /** The rate of the last preparation, for the display. */
    std::function<double()> sampleRate;
    /** For the about box. */
    juce::String formatName, platformName;
};
} // namespace t618::core
