/*
 * Forwards the panel's calls to the processor's window chains, passing chain numbers, band numbers
 * and section ids through unchanged. Nothing is cached here, so a read reflects what the chains
 * answer at that moment. Two calls differ: the stored band gain is looked up by a parameter index
 * worked out from the band, and a remeasure goes to the processor itself.
 */
#include "panel/ProcessorChains.h"

#include "core/PluginProcessor.h"
#include "model/ParameterTable.h"

namespace t618::gui
{
// Chain numbers cross this class as plain ints with no translation, so a renumbering on one side
// alone would silently address the wrong chain.
static_assert ((int) PanelChains::mainChain == (int) core::WindowChains::mainChain
                   && (int) PanelChains::iirChain == (int) core::WindowChains::iirChain,
               "the panel names the chains as the processor does");

ProcessorChains::ProcessorChains (core::PluginProcessor& p) : processor (p), chains (p.getWindowChains())
{
}

void ProcessorChains::setHuntBand (int chain, int band)
{
    chains.setHuntBand (chain, band);
}

int ProcessorChains::getHuntBand (int chain) const
{
    return chains.getHuntBand (chain);
}

void ProcessorChains::exchangeHuntMode (int chain, int mode)
{
    chains.exchangeHuntMode (chain, mode);
}

float ProcessorChains::getStoredBandGain (int chain, int band) const
{
    return chains.getStoredValue (chain, param::bandGain (band));
}

void ProcessorChains::setParameter (int chain, param::Index index, float value)
{
    chains.setParameter (chain, index, value);
}

void ProcessorChains::setSectionEngaged (int chain, const juce::String& id, int value)
{
    chains.setSectionEngaged (chain, id, value);
}

int ProcessorChains::getEngageFlag (int chain, const juce::String& id) const
{
    return chains.getEngageFlag (chain, id);
}

void ProcessorChains::requestRemeasure()
{
    processor.requestCurveRefresh();
}

float ProcessorChains::takeOpAmpPeak()
{
    return chains.takeOpAmpPeak();
}
} // namespace t618::gui
