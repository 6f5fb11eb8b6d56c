#pragma once

#include <juce_core/juce_core.h>

#include "dsp/DspCommon.h"
#include "dsp/SoloTarget.h"
#include "model/ParameterTable.h"

#include <array>
#include <atomic>

namespace t618::dsp
{
/** The values of one chain that other threads write and read: the stored parameter
    values with their change flags, and the section engage flags, hunting, solo,
    op-amp peak and ramp request that the panel, the display and the core use.

    Everything here is an atomic: a value is stored before its flag is raised, so
    whoever clears the flag sees the value; the thread that runs the chain applies
    flagged groups at the start of its next block.
*/
class ChainControls
{
public:
    ChainControls();

    //==============================================================================
    /** A stored value by param::Index, the transformer type too (the plain value,
        never normalised or clamped). */
    float get (int index) const noexcept { return values[(size_t) index].get(); }
    juce::Atomic<float>& stored (int index) noexcept { return values[(size_t) index]; }
    void store (int index, float value) noexcept
    {
        values[(size_t) index].exchange (value);
        writes.fetch_add (1, std::memory_order_release);
    }
    /** Grows with every store: a reader that sees the same count as before may skip
        reading the values again. */
    juce::uint32 writeCount() const noexcept { return writes.load (std::memory_order_acquire); }

    /** The bypass value as the processor's analyser tap reads it. */
    juce::Atomic<float> bypassForAnalyser { 0.0f };

    /** Band gains as the bands apply them, after the hunting mode. */
    std::array<juce::Atomic<float>, param::numBands> effectiveGain;

    //==============================================================================
    enum Flag
    {
        flagBandOn0 = 0,
        flagBandFreq0 = flagBandOn0 + param::numBands,
        flagBandGain0 = flagBandFreq0 + param::numBands,
        flagBandShape0 = flagBandGain0 + param::numBands,
        flagDualMono = flagBandShape0 + param::numBands,
        flagVoicing,
        flagHighPass,
        flagLowPass,
        flagLowShelfFreq,
        flagLowShelfGain,
        flagHighShelfFreq,
        flagHighShelfGain,
        flagMix,
        flagStructure,
        numFlags,
        noFlag = -1
    };

    /** The change flag of a group (and band), or noFlag for a group without one. */
    static int flagFor (ChangeGroup group, int band) noexcept;

    void raiseFlag (int flag) noexcept
    {
        changeFlags[(size_t) flag].store (1);
        anyFlagRaised.store (true);
    }
    /** Reads and clears a change flag in one step (see takeRaised: a flag is almost
        always down). */
    bool takeFlag (int flag) noexcept { return takeRaised (changeFlags[(size_t) flag]); }
    /** Whether any flag may have been raised since the last call, cleared in one step:
        a block with no change then skips every flag. A flag raised after this call
        raises it again, so nothing waits longer than the next block. */
    bool takeAnyFlagRaised() noexcept { return takeRaised (anyFlagRaised); }
    bool peekFlag (int flag) const noexcept { return changeFlags[(size_t) flag].load() != 0; }

    //==============================================================================
    /** Section engage flags, each named after the control whose section it switches
        out; written by the panel in both chains, read by the block routine. */
    static constexpr int numEngageFlags = 21;
    enum EngageIndex
    {
        engageMix = 0,
        engageLowPass = 1,
        // Three per band (frequency, stepped frequency, gain), HB first, LB last.
        engageBandControls0 = 2,
        engageHighPass = 14,
        engageLowShelfFreq = 15,
        engageLowShelfGain = 16,
        engageHighShelfFreq = 17,
        engageHighShelfGain = 18,
        engageTremor = 19,
        engageVoicing = 20
    };
    static constexpr int engageControlsPerBand = 3; // isBandEngaged reads the three

    /** The first of a band's three engage flags (its frequency). */
    static constexpr int engageBandFirst (int band) noexcept
    {
        return engageBandControls0 + engageControlsPerBand * (param::numBands - 1 - band);
    }

    static const std::array<const juce::String*, numEngageFlags>& engageFlagIds();
    std::array<std::atomic<int>, numEngageFlags> engageFlags;

    bool isEngaged (int index) const noexcept { return engageFlags[(size_t) index].load() != 0; }
    /** A band runs unless all three of its controls are switched out. */
    bool isBandEngaged (int band) const noexcept
    {
        const int first = engageBandFirst (band);
        return isEngaged (first) || isEngaged (first + 1) || isEngaged (first + 2);
    }
    /** Writes the engage flag of a control id; returns false for an id without one. */
    bool setSectionEngaged (const juce::String& controlId, bool engaged);

    //==============================================================================
    enum HuntingMode
    {
        huntBoost = 0, // band gains forced to +12 dB
        huntCut = 1,   // forced to -12 dB
        huntOff = 2    // the gains pass through
    };
    static constexpr float huntGainDb = 12.0f;

    std::atomic<int> huntingBand { 0 };
    std::atomic<int> huntingMode { huntOff };
    std::atomic<int> soloBand { solo::none }; // a solo::Target
    std::atomic<int> soloAlone { 0 };
    std::atomic<float> opAmpPeakDb { -100.0f };

    /** The core sets it to presetRampRequested around a preset's values, so they glide. */
    std::atomic<int> rampRequest { 0 };
    static constexpr int presetRampRequested = 2;

    /** The band gain the hunting mode lets through, or false when no gain applies. */
    bool huntedGain (float requested, float& applied) const noexcept;

private:
    std::array<juce::Atomic<float>, param::chainCount> values;
    std::array<std::atomic<unsigned char>, numFlags> changeFlags;
    std::atomic<bool> anyFlagRaised { false };
    std::atomic<juce::uint32> writes { 0 };
};
} // namespace t618::dsp
