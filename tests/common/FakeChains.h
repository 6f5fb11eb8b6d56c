#pragma once

#include "core/WindowChains.h"
#include "model/ParameterTable.h"

#include <array>

namespace t618test
{
/** Chains that keep what the window hands them in plain values: the hunted band
    and its mode, each value set, the solo, the op-amp drive the test sets (taken
    once), and the requests to measure the curve again. No section is ever
    switched out. */
struct FakeChains : t618::core::WindowChains
{
    void setHuntBand (int chain, int band) override { huntBand[chain] = band; }
    int getHuntBand (int chain) const override { return huntBand[chain]; }
    void exchangeHuntMode (int chain, int mode) override { huntMode[chain] = mode; }
    int getHuntMode (int chain) const override { return huntMode[chain]; }
    float getStoredValue (int chain, int index) const override { return stored[chain][(size_t) index]; }
    void setParameter (int chain, t618::param::Index index, float value) override
    {
        stored[chain][(size_t) index] = value;
    }
    void setSectionEngaged (int, const juce::String&, int) override {}
    int getEngageFlag (int, const juce::String&) const override { return 1; }
    void setSolo (int band, bool alone) override
    {
        soloBand = band;
        soloAlone = alone;
    }
    float takeOpAmpPeak() override
    {
        const float v = opAmpPeak;
        opAmpPeak = -100.0f;
        return v;
    }
    void requestCurveRefresh() override { ++curveRefreshRequests; }

    int huntBand[numChains] { noBand, noBand };
    int huntMode[numChains] { huntOff, huntOff };
    std::array<float, t618::param::count> stored[numChains] {};
    int soloBand = -1;
    bool soloAlone = false;
    float opAmpPeak = -100.0f;
    int curveRefreshRequests = 0;
};
} // namespace t618test
