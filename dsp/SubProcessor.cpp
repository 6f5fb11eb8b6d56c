// Construction of a chain and the hand-over of values by parameter.

#include "dsp/SubProcessor.h"

#include "dsp/DspCommon.h"

#include <cmath>

namespace t618::dsp
{
namespace
{
constexpr int bandKindLow = 2;  // LB, LMB
constexpr int bandKindHigh = 3; // HMB, HB
} // namespace

// Every name other than ids::chainIir gives a main chain. The members initialise in the header's
// order, so main must stay declared before drift and hammer, which read it here.
SubProcessor::SubProcessor (RateContext& rateContext, const juce::String& chainName)
    : rates (rateContext),
      name (chainName),
      main (chainName != ids::chainIir),
      drift (main),
      voicingStage (&rateContext),
      parallelStage (&rateContext),
      hammer (main),
      outputSection (rateContext)
{
    bands[0] = std::make_unique<EqBand> (bandKindLow, "LB");
    bands[1] = std::make_unique<EqBand> (bandKindLow, "LMB");
    bands[2] = std::make_unique<EqBand> (bandKindHigh, "MHB");
    bands[3] = std::make_unique<EqBand> (bandKindHigh, "HB");

    hpfPositionRamp.reset (1, 1.0);
    appliedHpfPosition = 1;

    // Gives getLatencySamples() a value before prepare(), at the 44100 Hz that spec also starts
    // with; "iir" keeps 0.
    if (main)
        latencySamples = computeLatency (44100.0);
}

SubProcessor::~SubProcessor() = default;

// The chain's own source takes the seed and the filters the next four in driftingFilters() order:
// 10 gives 10, then 11 to 14. Reordering that array would change which filter repeats which
// sequence.
void SubProcessor::seedRandomSources (juce::int64 seed) noexcept
{
    drift.variation().setSeed (seed);
    for (auto* f : driftingFilters())
        f->variation().setSeed (++seed);
}

std::array<DriftingSvf*, 4> SubProcessor::driftingFilters() noexcept
{
    const auto transformerFilters = hammer.filters();
    return { &lowShelf, &highShelf, transformerFilters[0], transformerFilters[1] };
}

//==============================================================================
juce::Atomic<float>* SubProcessor::getStoredValue (const juce::String& id) noexcept
{
    const int index = chainValueIndex (id);
    return index >= 0 ? &controls.stored (index) : nullptr;
}

void SubProcessor::setParameter (const juce::String& id, float value)
{
    // A negative index marks an id the chain does not take; the cast picks the overload by index.
    if (const int index = chainValueIndex (id); index >= 0)
        setParameter ((param::Index) index, value);
}

void SubProcessor::setParameter (param::Index index, float value)
{
    if (index < 0 || index >= param::chainCount || index == param::infoDump)
        return; // the chain never acts on "Dump Info"

    const auto& row = chainValueSpec (index);
    if (row.group == ChangeGroup::transformerType)
    {
        // Picks a row of the transformer's filter table at once; nothing glides.
        controls.stored (index).exchange (value);
        hammer.setType (value);
        return;
    }

    // Stored before any flag goes up, so whoever takes the flag finds the new value.
    controls.store (index, value);

    // The switch raises no flag itself: the nested call sends the band's unchanged frequency
    // through its own row.
    if (row.group == ChangeGroup::bandStepped)
    {
        // The band frequency is applied again under the new switch.
        setParameter (param::bandFreq (row.band), stored (param::bandFreq (row.band)));
        return;
    }
    if (row.group == ChangeGroup::bandGain)
    {
        setBandGain (row.band, value);
        return;
    }

    if (index == param::bypass)
        controls.bypassForAnalyser.exchange (value);

    // With noFlag the value is only stored.
    if (const int flag = ChainControls::flagFor (row.group, row.band); flag != ChainControls::noFlag)
        controls.raiseFlag (flag);
}

void SubProcessor::setBandGain (int band, float value)
{
    if (band < 0 || band >= param::numBands)
        return;
    float applied = value;
    // On false, the effective gain and its flag stay as they were.
    if (! controls.huntedGain (value, applied))
        return;
    controls.effectiveGain[(size_t) band].exchange (applied);
    // Needs the band gain flags to be consecutive: band 2 raises flagBandGain0 + 2.
    controls.raiseFlag (ChainControls::flagBandGain0 + band);
}
} // namespace t618::dsp
