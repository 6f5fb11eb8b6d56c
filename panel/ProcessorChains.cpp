#include "panel/ProcessorChains.h"

#include "core/PluginProcessor.h"

namespace t618::gui
{
namespace
{
dsp::SubProcessor& chainOf (core::PluginProcessor& p, int chain)
{
    return chain == PanelChains::iirChain ? p.getIirChain() : p.getMainChain();
}

int engageIndexOf (const juce::String& id)
{
    const auto& table = dsp::ChainControls::engageFlagIds();
    for (size_t i = 0; i < table.size(); ++i)
        if (*table[i] == id)
            return (int) i;
    return -1;
}

constexpr float noDrive = -100.0f;
} // namespace

ProcessorChains::ProcessorChains (core::PluginProcessor& p) : processor (p)
{
}

void ProcessorChains::setHuntBand (int chain, int band)
{
    chainOf (processor, chain).huntingBand.store (band, std::memory_order_relaxed);
}

int ProcessorChains::getHuntBand (int chain) const
{
    return chainOf (processor, chain).huntingBand.load (std::memory_order_relaxed);
}

void ProcessorChains::exchangeHuntMode (int chain, int mode)
{
    chainOf (processor, chain).huntingMode.exchange (mode);
}

float ProcessorChains::getStoredBandGain (int chain, int band) const
{
    return chainOf (processor, chain).controls.get (param::bandGain (band));
}

void ProcessorChains::setParameter (int chain, const juce::String& id, float value)
{
    chainOf (processor, chain).setParameter (id, value);
}

void ProcessorChains::setSectionEngaged (int chain, const juce::String& id, int value)
{
    if (const int i = engageIndexOf (id); i >= 0)
        chainOf (processor, chain).engageFlags[(size_t) i].exchange (value);
}

int ProcessorChains::getEngageFlag (int chain, const juce::String& id) const
{
    const int i = engageIndexOf (id);
    return i < 0 ? 1 : chainOf (processor, chain).engageFlags[(size_t) i].load();
}

void ProcessorChains::requestRemeasure()
{
    if (processor.getIRProcessor().isReady())
        processor.curveRefreshRequested.exchange (true);
}

float ProcessorChains::takeOpAmpPeak()
{
    return processor.getMainChain().opAmpPeakDb.exchange (noDrive);
}
} // namespace t618::gui
