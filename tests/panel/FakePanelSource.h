#pragma once

#include "common/FakeChains.h"
#include "common/TableParameters.h"
#include "core/InstanceWindow.h"
#include "core/LevelMeters.h"
#include "core/PanelSource.h"
#include "core/ParameterRows.h"
#include "model/ParameterTable.h"
#include "panel/SwitchOutSections.h"

#include <map>
#include <utility>
#include <vector>

namespace t618test
{
using t618::core::WindowChains;

/** The plain chains, recording every call, in order; the band gains stored
    distinct per chain and band, and sections switched out as the panel switches
    them. */
struct RecordingChains : FakeChains
{
    RecordingChains()
    {
        for (int c = 0; c < numChains; ++c)
        {
            huntBand[c] = 0;
            for (int b = 0; b < t618::param::numBands; ++b)
                stored[c][(size_t) t618::param::bandGain (b)] = 1.5f * (float) (b + 1) + (float) c;
        }
    }

    void setHuntBand (int chain, int band) override
    {
        FakeChains::setHuntBand (chain, band);
        record ("huntBand", chain, juce::String (band));
    }
    void exchangeHuntMode (int chain, int mode) override
    {
        FakeChains::exchangeHuntMode (chain, mode);
        record ("huntMode", chain, juce::String (mode));
    }
    void setParameter (int chain, t618::param::Index index, float value) override
    {
        FakeChains::setParameter (chain, index, value);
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
        FakeChains::setSolo (band, alone);
        calls.push_back ("solo " + juce::String (band) + (alone ? " alone" : ""));
    }
    void requestCurveRefresh() override
    {
        FakeChains::requestCurveRefresh();
        calls.push_back ("remeasure");
    }

    /** The band gain the chain keeps for a band. */
    float storedGain (int chain, int band) const { return stored[chain][(size_t) t618::param::bandGain (band)]; }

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

    std::map<juce::String, int> flags[numChains];
    std::vector<juce::String> calls;
};

/** Stands in for the instance the panel reads and drives: the host parameters of
    the parameter table on a processor that does nothing, with their rows, chains
    that record, the window state on a lock of its own, meters at the levels the
    test sets and the audio's block times as the test stamps them. No chain runs. */
struct FakePanelSource : TableParameters, t618::core::PanelSource, t618::core::MeterSource
{
    juce::AudioProcessor& getEditedProcessor() noexcept override { return holder; }
    const t618::core::ParameterRows& getParameterRows() const noexcept override { return parameterRows; }
    /** The tree, for the tests' own reads and writes by id. */
    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return parameters; }
    t618::core::ParameterChangeMask& getParameterChanges() noexcept override { return changes; }
    WindowChains& getWindowChains() noexcept override { return chains; }

    t618::core::MeterSource& getMeters() noexcept override { return *this; }
    float getMeterLevel (bool, int direction, bool, int) override { return levels[direction]; }
    float getSlowMeterLevel (bool, int direction, int) override { return levels[direction]; }

    t618::core::InstanceWindow& getWindow() noexcept override { return window; }

    const t618::core::BlockStamp& getBlockStamp() const noexcept override { return blockStamp; }

    t618::core::ParameterRows parameterRows { parameters };
    t618::core::ParameterChangeMask changes { holder };
    RecordingChains chains;
    juce::CriticalSection stateLock;
    t618::core::InstanceWindow window { parameters, stateLock };
    /** Input and output, both channels. */
    float levels[2] { t618::core::LevelMeters::idleLevel, t618::core::LevelMeters::idleLevel };
    t618::core::BlockStamp blockStamp;
};
} // namespace t618test
