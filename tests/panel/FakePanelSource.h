#pragma once

#include "common/TableParameters.h"
#include "core/InstanceWindow.h"
#include "core/LevelMeters.h"
#include "core/PanelSource.h"
#include "model/ParameterTable.h"
#include "panel/SwitchOutSections.h"

#include <map>
#include <utility>
#include <vector>

namespace t618test
{
using t618::core::WindowChains;

/** Chains that keep their state in plain values and record every call, in order. */
struct RecordingChains : WindowChains
{
    RecordingChains()
    {
        for (int c = 0; c < numChains; ++c)
            for (int b = 0; b < t618::param::numBands; ++b)
                storedGains[c][b] = 1.5f * (float) (b + 1) + (float) c; // distinct per chain and band
    }

    void setHuntBand (int chain, int band) override
    {
        huntBand[chain] = band;
        record ("huntBand", chain, juce::String (band));
    }
    int getHuntBand (int chain) const override { return huntBand[chain]; }
    void exchangeHuntMode (int chain, int mode) override
    {
        huntMode[chain] = mode;
        record ("huntMode", chain, juce::String (mode));
    }
    int getHuntMode (int chain) const override { return huntMode[chain]; }
    /** The band gains as stored here; every other parameter 0. */
    float getStoredValue (int chain, int parameterIndex) const override
    {
        for (int b = 0; b < t618::param::numBands; ++b)
            if (t618::param::bandGain (b) == parameterIndex)
                return storedGains[chain][b];
        return 0.0f;
    }
    void setParameter (int chain, t618::param::Index index, float value) override
    {
        record ("set", chain, *t618::parameterSpec (index).id + "=" + juce::String (value));
    }
    void setSectionEngaged (int chain, const juce::String& id, int value) override
    {
        if (isSwitchable (id)) // like the chains: an id without a flag changes nothing
            flags[chain][id] = value;
        record ("engage", chain, id + "=" + juce::String (value));
    }
    int getEngageFlag (int chain, const juce::String& id) const override
    {
        const auto f = flags[chain].find (id);
        return f == flags[chain].end() ? 1 : f->second;
    }
    void setSolo (int band, bool alone) override
    {
        calls.push_back ("solo " + juce::String (band) + (alone ? " alone" : ""));
    }
    float takeOpAmpPeak() override
    {
        const float v = opAmpPeak;
        opAmpPeak = -100.0f;
        return v;
    }
    void requestCurveRefresh() override { calls.push_back ("remeasure"); }

    static bool isSwitchable (const juce::String& id)
    {
        for (const auto* s : t618::gui::SwitchOutSections::switchableControls())
            if (*s == id)
                return true;
        return false;
    }

    void record (const char* what, int chain, const juce::String& detail)
    {
        calls.push_back (juce::String (what) + " " + (chain == mainChain ? "main" : "iir") + " " + detail);
    }

    /** The calls recorded since the last take. */
    std::vector<juce::String> take() { return std::exchange (calls, {}); }

    int huntBand[numChains] { 0, 0 };
    int huntMode[numChains] { 2, 2 };
    float storedGains[numChains][t618::param::numBands] {};
    std::map<juce::String, int> flags[numChains];
    float opAmpPeak = -100.0f;
    std::vector<juce::String> calls;
};

/** Stands in for the instance the panel reads and drives: the host parameters of
    the parameter table on a processor that does nothing, chains that record, the
    window state on a lock of its own, meters at the levels the test sets and the
    audio's block times as the test stamps them. No chain runs. */
struct FakePanelSource : TableParameters, t618::core::PanelSource, t618::core::MeterSource
{
    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept override { return parameters; }
    t618::core::ParameterChangeMask& getParameterChanges() noexcept override { return changes; }
    WindowChains& getWindowChains() noexcept override { return chains; }

    t618::core::MeterSource& getMeters() noexcept override { return *this; }
    float getMeterLevel (bool, int direction, bool, int) override { return levels[direction]; }
    float getSlowMeterLevel (bool, int direction, int) override { return levels[direction]; }

    t618::core::InstanceWindow& getWindow() noexcept override { return window; }

    const t618::core::BlockStamp& getBlockStamp() const noexcept override { return blockStamp; }

    t618::core::ParameterChangeMask changes { holder };
    RecordingChains chains;
    juce::CriticalSection stateLock;
    t618::core::InstanceWindow window { parameters, stateLock };
    /** Input and output, both channels. */
    float levels[2] { t618::core::LevelMeters::idleLevel, t618::core::LevelMeters::idleLevel };
    t618::core::BlockStamp blockStamp;
};
} // namespace t618test
