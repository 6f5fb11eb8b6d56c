#pragma once

#include "common/FakeChains.h"
#include "common/TableParameters.h"
#include "core/AnalyserFeed.h"
#include "core/DisplaySource.h"
#include "model/Identifiers.h"
#include "model/ParameterTable.h"

namespace t618test
{
/** Stands in for the instance the display reads: the host parameters of the
    parameter table on a processor that does nothing, chains that keep plain
    values, the analyser's taps prepared for a block size, and the audio's rate
    and block times as the test sets them. No chain runs. */
struct FakeDisplaySource : TableParameters, t618::core::DisplaySource, t618::core::AnalyserSource
{
    explicit FakeDisplaySource (double sampleRate = 44100.0, int blockSize = 512) : rate (sampleRate)
    {
        holder.setRateAndBufferSizeDetails (sampleRate, blockSize);
        analyser.prepare (blockSize);
    }

    /** Every parameter's plain value; the peaking gains as "main" applies them,
        forced to +-12 dB while hunting holds a band. */
    t618::core::ControlSnapshot getControlSnapshot() const noexcept override
    {
        t618::core::ControlSnapshot snapshot;
        for (int i = 0; i < t618::param::count; ++i)
            snapshot.values[(size_t) i] = rows.value (t618::param::Index (i));
        const int main = t618::core::WindowChains::mainChain;
        snapshot.huntedBand = chains.huntBand[main];
        snapshot.huntMode = chains.huntMode[main];
        for (int b = 0; b < t618::band::numPeaking; ++b)
            snapshot.appliedGain[(size_t) b] =
                snapshot.isHunted (b) ? (snapshot.huntMode == t618::core::WindowChains::huntBoost ? 12.0f : -12.0f)
                                      : snapshot.value (t618::param::bandGain (b));
        snapshot.soloBand = chains.soloBand;
        snapshot.soloAlone = chains.soloAlone;
        snapshot.engaged.fill (true);
        return snapshot;
    }
    const t618::core::ParameterRows& getParameterRows() const noexcept override { return rows; }
    t618::core::WindowChains& getWindowChains() noexcept override { return chains; }
    t618::core::AnalyserSource& getAnalyser() noexcept override { return *this; }
    t618::core::AnalyserTap& analyserIn() noexcept override { return analyser.analyserIn; }
    t618::core::AnalyserTap& analyserOut() noexcept override { return analyser.analyserOut; }
    int getAnalyserFftOrder() const noexcept override { return analyser.analyserFftOrder.load(); }
    double getAudioSampleRate() const noexcept override { return rate; }
    const t618::core::BlockStamp& getBlockStamp() const noexcept override { return blockStamp; }

    t618::core::ParameterRows rows { parameters };
    FakeChains chains;
    t618::core::AnalyserFeed analyser;
    double rate;
    t618::core::BlockStamp blockStamp;
};

/** A parameter's plain value as the stand-in holds it. */
inline float plainValue (FakeDisplaySource& s, const juce::String& id)
{
    return s.parameters.getRawParameterValue (id)->load();
}

/** Sets a parameter to a plain value as the host would (normalised, host told). */
inline void setPlain (FakeDisplaySource& s, const juce::String& id, float plain)
{
    auto* r = s.parameters.getParameter (id);
    r->setValueNotifyingHost (r->convertTo0to1 (plain));
}
} // namespace t618test
