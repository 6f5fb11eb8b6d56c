/*
 * Passes control values between the window's side and two signal chains, main and iir. Writes go
 * to the chain picked by index, except solo, which goes to both; readInto gathers the main chain's
 * values into one snapshot. The controls are atomics read and written one at a time without a
 * lock, so related values can briefly be seen out of step.
 */
#include "core/SignalChains.h"

#include "model/Identifiers.h"

namespace t618::core
{
namespace
{
// Modes pass through exchangeHuntMode and getHuntMode as plain ints with no translation, so the
// two enumerations must agree in number.
static_assert ((int) WindowChains::huntBoost == (int) dsp::ChainControls::huntBoost
                   && (int) WindowChains::huntCut == (int) dsp::ChainControls::huntCut
                   && (int) WindowChains::huntOff == (int) dsp::ChainControls::huntOff,
               "the window's hunting modes are the chain's");

// The chains count the hunted band from 1 (LB), and keep any other value for none.
constexpr int firstStoredHuntBand = 1;

// The level takeOpAmpPeak leaves behind once a peak has been taken.
constexpr float noDrive = -100.0f;
} // namespace

SignalChains::SignalChains (std::function<void()> refresh)
    : main (rates, ids::chainMain), iir (rates, ids::chainIir), curveRefresh (std::move (refresh))
{
}

SignalChains::~SignalChains() = default;

void SignalChains::setHuntBand (int chain, int band)
{
    // Band 0 is stored as 1 and band 3 as 4, and getHuntBand takes the 1 off again; a negative
    // band is stored as noBand.
    const int stored = band >= 0 ? band + firstStoredHuntBand : noBand;
    getChain (chain).controls.huntingBand.store (stored, std::memory_order_relaxed);
}

int SignalChains::getHuntBand (int chain) const
{
    const int stored = getChain (chain).controls.huntingBand.load (std::memory_order_relaxed);
    return stored >= firstStoredHuntBand ? stored - firstStoredHuntBand : noBand;
}

void SignalChains::exchangeHuntMode (int chain, int mode)
{
    getChain (chain).controls.huntingMode.exchange (mode);
}

int SignalChains::getHuntMode (int chain) const
{
    return getChain (chain).controls.huntingMode.load();
}

float SignalChains::getStoredValue (int chain, int parameterIndex) const
{
    return getChain (chain).controls.get (parameterIndex);
}

void SignalChains::setParameter (int chain, param::Index index, float value)
{
    getChain (chain).setParameter (index, value);
}

// The answer is a position in the id table, which also indexes engageFlags, or -1 for an id the
// table lacks.
int SignalChains::engageIndexOf (const juce::String& controlId) noexcept
{
    // The window asks by the ids themselves or by control names copied from them,
    // which share their text: its address finds them without comparing letters,
    // several times a tick. Any other string is compared in full.
    const auto& table = dsp::ChainControls::engageFlagIds();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i]->getCharPointer() == controlId.getCharPointer())
            return (int) i;
    for (size_t i = 0; i < table.size(); ++i)
        if (*table[i] == controlId)
            return (int) i;
    return -1;
}

void SignalChains::setSectionEngaged (int chain, const juce::String& controlId, int value)
{
    // An id without a flag is ignored.
    if (const int i = engageIndexOf (controlId); i >= 0)
        getChain (chain).controls.engageFlags[(size_t) i].exchange (value);
}

int SignalChains::getEngageFlag (int chain, const juce::String& controlId) const
{
    const int i = engageIndexOf (controlId);
    // A control without a flag reads as 1, engaged.
    return i < 0 ? 1 : getChain (chain).controls.engageFlags[(size_t) i].load();
}

void SignalChains::setSolo (int band, bool alone)
{
    // Both chains get the same solo, but in four separate stores: a reader in between can see the
    // new band with the old alone flag.
    main.controls.soloBand.exchange (band);
    iir.controls.soloBand.exchange (band);
    main.controls.soloAlone.exchange (alone ? 1 : 0);
    iir.controls.soloAlone.exchange (alone ? 1 : 0);
}

void SignalChains::readInto (ControlSnapshot& snapshot) const noexcept
{
    const auto& controls = main.controls;
    for (size_t b = 0; b < snapshot.appliedGain.size(); ++b)
        snapshot.appliedGain[b] = controls.effectiveGain[b].get();
    // Goes through the getter so the snapshot holds the band counted from 0, not the stored form.
    snapshot.huntedBand = getHuntBand (mainChain);
    snapshot.huntMode = getHuntMode (mainChain);
    snapshot.soloBand = controls.soloBand.load();
    snapshot.soloAlone = controls.soloAlone.load() != 0;
    for (size_t i = 0; i < snapshot.engaged.size(); ++i)
        snapshot.engaged[i] = controls.engageFlags[i].load() != 0;
    // A plain load leaves the peak in place, so taking a snapshot does not use it up.
    snapshot.opAmpPeakDb = controls.opAmpPeakDb.load();
}

float SignalChains::takeOpAmpPeak()
{
    // Reading and resetting in one exchange means a peak stored at the same time is either
    // returned now or kept for the next call.
    return main.controls.opAmpPeakDb.exchange (noDrive);
}
} // namespace t618::core
