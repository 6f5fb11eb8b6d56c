#include "panel/FrequencyHunt.h"

#include "model/ParameterTable.h"

namespace t618::gui::FrequencyHunt
{
void forceBand (PanelChains& chains, int band, int mode)
{
    for (const int chain : { PanelChains::mainChain, PanelChains::iirChain })
    {
        chains.setHuntBand (chain, band);
        chains.exchangeHuntMode (chain, mode);
        chains.setParameter (chain, param::bandGain (band), chains.getStoredBandGain (chain, band));
    }
    chains.requestRemeasure();
}

void release (PanelChains& chains)
{
    for (const int chain : { PanelChains::mainChain, PanelChains::iirChain })
    {
        chains.setHuntBand (chain, noBand);
        chains.exchangeHuntMode (chain, off);
        for (int band = 0; band < param::numBands; ++band)
            chains.setParameter (chain, param::bandGain (band), chains.getStoredBandGain (chain, band));
    }
    chains.requestRemeasure();
}
} // namespace t618::gui::FrequencyHunt
