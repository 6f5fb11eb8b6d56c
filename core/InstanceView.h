#pragma once

#include "core/DisplaySource.h"
#include "core/HelpSource.h"
#include "core/InstanceLevels.h"
#include "core/PanelSource.h"

#include <functional>

namespace t618::core
{
class SignalChains;

/** What the window's areas read and drive of the instance, over its parts: the
    host parameters with their rows and change bits, the two chains, the meters and
    analyser taps, the window state and the last block's stamp. The one
    implementation of PanelSource, DisplaySource and HelpSource; each area's tests
    stand in their own. Message thread, but for the taps' producer side. */
class InstanceView : public PanelSource, public DisplaySource, public HelpSource
{
public:
    /** The parts it reads; the rate is asked of the host's processor at each reading. */
    struct Parts
    {
        juce::AudioProcessor& processor;
        ParameterChangeMask& changes;
        const ParameterRows& rows;
        SignalChains& chains;
        InstanceLevels& levels;
        InstanceWindow& window;
        const BlockStamp& blockStamp;
        std::function<double()> sampleRate;
    };

    explicit InstanceView (Parts p) : parts (std::move (p)) {}

    /** The controls as the window shows them now (message thread; no lock): the
        parameters' values and what the chains hold beside them. */
    ControlSnapshot getControlSnapshot() const noexcept override;
    const ParameterRows& getParameterRows() const noexcept override { return parts.rows; }
    juce::AudioProcessor& getEditedProcessor() noexcept override { return parts.processor; }
    ParameterChangeMask& getParameterChanges() noexcept override { return parts.changes; }
    WindowChains& getWindowChains() noexcept override;
    MeterSource& getMeters() noexcept override { return parts.levels; }
    AnalyserSource& getAnalyser() noexcept override { return parts.levels; }
    double getAudioSampleRate() const noexcept override { return parts.sampleRate(); }
    InstanceWindow& getWindow() noexcept override { return parts.window; }
    const InstanceWindow& getWindow() const noexcept override { return parts.window; }
    const BlockStamp& getBlockStamp() const noexcept override { return parts.blockStamp; }

private:
    Parts parts;
};
} // namespace t618::core
