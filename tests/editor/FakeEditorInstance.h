#pragma once

#include "core/AnalyserFeed.h"
#include "core/CompareSlots.h"
#include "core/EditorParts.h"
#include "core/GlobalSettingsLoader.h"
#include "core/LiveParameterValues.h"
#include "core/LoadedPresetState.h"
#include "core/PresetSession.h"
#include "dsp/RateContext.h"
#include "dsp/SubProcessor.h"
#include "editor/FakeHelpSource.h"
#include "model/Identifiers.h"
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
    chain that runs. The panel's stand-in (the host parameters of the parameter
    table, chains that record, meters, the window state) is the display's and the
    help texts' too; the presets and the A/B compare are the instance's own parts
    over the same parameters and window state: the live values, the loaded-preset
    record, the slots and the preset session. It starts as a new instance does: the
    settings file read, the factory Default written when missing and loaded. The EQ
    curve is flat; the rate of the last preparation is the test's to set. */
struct FakeEditorInstance : FakePanelSource,
                            t618::core::DisplaySource,
                            t618::core::HelpSource,
                            t618::core::AnalyserSource
{
    FakeEditorInstance()
    {
        analyser.prepare (512);
        t618::core::loadGlobalSettings();
        presets.writeFactoryDefaultIfMissing();
        presets.loadStartupDefault();
    }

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
                 [this] { return preparedRate; },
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
    // Only there for the preset crossfade the live values ask of it; it never runs.
    t618::dsp::RateContext rates;
    t618::dsp::SubProcessor mainChain { rates, t618::ids::chainMain };
    t618::core::LiveParameterValues live { rows, window.getSessionWindowState(), mainChain };
    t618::core::LoadedPresetState loaded;
    t618::core::CompareSlots compare { live, loaded, rows };
    t618::core::PresetSession presets { parameters, live, loaded, window, compare };
    FakeWindowTicks ticks;
    double preparedRate = 44100.0;
};
} // namespace t618test
