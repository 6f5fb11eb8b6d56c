#pragma once

#include "browser/FakePresetTarget.h"
#include "core/AnalyserFeed.h"
#include "core/EditorParts.h"
#include "editor/FakeCompareTarget.h"
#include "editor/FakeHelpSource.h"
#include "panel/FakePanelSource.h"

#include <vector>

namespace t618test
{
/** Counts what the window asks of the instance's timers. */
struct FakeWindowTicks : t618::core::WindowTicks
{
    void windowOpened() override { ++openWindows; }
    void windowClosed() override { --openWindows; }
    void tickMetersFromWindow() override { ++meterTicks; }
    void tickHousekeepingFromWindow() override { ++housekeepingTicks; }
    void windowTicksEnded() override { ++handBacks; }

    int openWindows = 0, meterTicks = 0, housekeepingTicks = 0, handBacks = 0;
};

/** Stands in for the whole instance a window opens on, without a processor or a
    chain. The panel's stand-in (the host parameters of the parameter table, chains
    that record, meters, the window state) is the display's and the help texts' too,
    over the same parameters and window state; the browser and the A/B compare keep
    their own stand-ins, with values of their own. The EQ curve is flat. */
struct FakeEditorInstance : FakePanelSource,
                            t618::core::DisplaySource,
                            t618::core::HelpSource,
                            t618::core::AnalyserSource
{
    FakeEditorInstance() { analyser.prepare (512); }

    t618::core::EditorParts getEditorParts()
    {
        return { holder,
                 *this,
                 *this,
                 presets,
                 *this,
                 compare,
                 window,
                 ticks,
                 [] { return std::vector<double> (64, 1.0); },
                 [] { return juce::uint32 (1); },
                 [] { return 44100.0; },
                 "VST3",
                 "Linux" };
    }

    // The panel's and the display's faces share these.
    WindowChains& getWindowChains() noexcept override { return chains; }
    const t618::core::BlockStamp& getBlockStamp() const noexcept override { return blockStamp; }
    t618::core::InstanceWindow& getWindow() noexcept override { return window; }
    const t618::core::InstanceWindow& getWindow() const noexcept override { return window; }

    t618::core::ControlSnapshot getControlSnapshot() const noexcept override { return plainSnapshot (rows); }
    const t618::core::ParameterRows& getParameterRows() const noexcept override { return rows; }
    t618::core::AnalyserSource& getAnalyser() noexcept override { return *this; }
    t618::core::AnalyserTap& analyserIn() noexcept override { return analyser.analyserIn; }
    t618::core::AnalyserTap& analyserOut() noexcept override { return analyser.analyserOut; }
    int getAnalyserFftOrder() const noexcept override { return analyser.analyserFftOrder.load(); }
    double getAudioSampleRate() const noexcept override { return 44100.0; }

    t618::core::ParameterRows rows { parameters };
    t618::core::AnalyserFeed analyser;
    browsertest::FakePresetTarget presets;
    FakeCompareTarget compare;
    FakeWindowTicks ticks;
};
} // namespace t618test
